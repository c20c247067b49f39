// The table of the ten best scores and its file TopTen.dat.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One record of TopTen.dat; the file holds place 10 first and place 1 last.
struct TopTenRecord {
    std::uint8_t nameLength;
    std::uint8_t name[10];
    std::uint8_t score[2]; // little-endian
};
static_assert(sizeof(TopTenRecord) == 13);
// The ten records that LoadTopTen reads: a shorter file stops the program.
constexpr std::size_t TopTenBytes = 10 * sizeof(TopTenRecord);

// An entry made in this run: the name as typed and the score.
struct TopTenEntry {
    std::string name;
    std::uint16_t score = 0;
    bool operator==(const TopTenEntry&) const = default;
};

// The table, all zero until it is loaded.
struct TopTen {
    std::string TopTenNames[11];          // [1..10], place 1 best
    std::uint16_t TopTenScores[11] = {};  // [1..10]
    bool TopTenChanged = false;           // an entry was made this run
    std::vector<TopTenEntry> entriesMade; // in the order they were made
    std::size_t entriesSaved = 0;         // the first of them, which are in the file
};
extern TopTen topTen;

extern const char* const TopTenFile;

// Writes TopTen.dat with the ten default entries unless a file of that name, in any letter
// case, is already there.
void CreateDefaultTopTen();
// Reads the table and draws it into the left panel in the drawing colour in force.
void LoadTopTen();
// Asks for the player's name in the dialog box and slides the score into the table and list;
// the table has changed, and the entry is saved at once where it can be.
void EnterTopTen(std::uint16_t score);
// Writes the table back over the existing file: the table the file holds now, which another
// program may have changed since it was read, with this run's entries not yet in it entered as
// the game enters them. A file that holds no whole table takes the run's own.
void SaveTopTen();
// Saves the entries not yet saved, if any; every way out of the program calls it.
void SaveTopTenIfChanged();
