// Tour files of 225-byte level records, the built-in tour, and the level in play.
#pragma once
#include <cstdint>
#include <string>

// One level of a tour file; the file is these records one after another, nothing else.
struct TourRecord {
    std::uint8_t Blocks[220]; // cell (c, r) at 22 * c + r; 1 a settled block, 0 empty
    std::uint8_t Easy;
    std::uint8_t Normal;
    std::uint8_t Difficult;
    std::uint8_t MinLines;
    std::uint8_t LastLevel;
};
static_assert(sizeof(TourRecord) == 225);

extern const char* const DefaultTourName;

extern std::string TourFileName;
extern std::uint8_t LevelRallenty[4]; // [1..3] by difficulty
extern std::uint16_t LevelGoal;
extern std::uint8_t LastLevel;
// The one record buffer that every reader and writer of tour files uses in turn.
extern TourRecord TourBuffer;

// Puts level `level` (from 1) of the tour into the playfield without drawing it: the built-in
// tour for exactly "DefaultTour", else record level - 1 of the file of that name. A file level
// only ever lowers StackTop.
void LoadLevel(const std::string& name, std::uint16_t level);
