// Tour files of 225-byte level records, the built-in tour, and the level in play.
#include "tour/tour_file.h"
#include "platform/files.h"
#include "playfield/well.h"

// Fills the well and the level settings in tour for one level, from the tables here or from a tour
// file. LoadLevel empties the cells and then chooses the source by name: DefaultTourName stands
// for the built-in tour, and any other name is opened as a file. Both ways set the goal, the three
// delays and the last-level mark, and may move the stack top. The file way also overwrites the
// shared tour.TourBuffer, which the editor uses for its own reading and saving.
const char* const DefaultTourName = "DefaultTour";
const char* const TourFileEnding = ".qtl";

Tour tour;

namespace {

struct BuiltInLevel {
    int stackTop; // -1: left as the previous round left it
    std::uint16_t goal;
    std::uint8_t easy, normal, difficult;
    std::uint8_t last;
};

// Level 4 sets the stack top above its highest block, which is in row 17.
const BuiltInLevel BuiltInTour[7] = {
    {-1, 14, 75, 60, 45, 0}, {11, 15, 65, 50, 35, 0}, {18, 16, 55, 42, 30, 0},
    {15, 17, 40, 32, 25, 0}, {12, 18, 35, 27, 20, 0}, {16, 19, 30, 22, 15, 0},
    {11, 20, 25, 17, 10, 1},
};

// Rows 11..21 of each level, columns 0..9 from left to right; rows 0..10 are always empty.
const char* const BuiltInPatterns[7][11] = {
    {"..........", "..........", "..........", "..........", "..........", "..........",
     "..........", "..........", "..........", "..........", ".........."},
    {"X........X", "X........X", "X........X", "X........X", "X........X", "X........X",
     "X........X", "X........X", "X........X", "X........X", "X........X"},
    {"..........", "..........", "..........", "..........", "..........", "..........",
     "..........", "....XX....", "...XXXX...", "..XXXXXX..", ".XXXXXXXX."},
    {"..........", "..........", "..........", "..........", "..........", "..........",
     "....XX....", "...X..X...", "..X....X..", ".X......X.", "X........X"},
    {"..........", "X........X", "XX......XX", "X.X....X.X", "X..X..X..X", "X...XX...X",
     "X...XX...X", "X..X..X..X", "X.X....X.X", "XX......XX", "X........X"},
    {"..........", "..........", "..........", "..........", "..........", ".X.X.X.X.X",
     "X.X.X.X.X.", ".X.X.X.X.X", "X.X.X.X.X.", ".X.X.X.X.X", "X.X.X.X.X."},
    {".X.X.X.X.X", "..........", "X.X.X.X.X.", "..........", ".X.X.X.X.X", "..........",
     "X.X.X.X.X.", "..........", ".X.X.X.X.X", "..........", "X.X.X.X.X."},
};

// Any other level number places nothing and sets nothing.
void BuildBuiltInLevel(std::uint16_t level) {
    if (level < 1 || level > 7) {
        return;
    }
    for (int i = 0; i < 11; ++i) {
        for (int c = 0; c < FieldColumns; ++c) {
            if (BuiltInPatterns[level - 1][i][c] == 'X') {
                PlaceCell(c, 11 + i, CellState::Settled);
            }
        }
    }
    const BuiltInLevel& built = BuiltInTour[level - 1];
    // Without this test the -1 of level 1 would become 255 in the cast.
    if (built.stackTop >= 0) {
        SetStackTop(static_cast<std::uint8_t>(built.stackTop));
    }
    tour.LevelGoal = built.goal;
    // The delays are indexed by difficulty from 1; element 0 is not set.
    tour.LevelRallenty[1] = built.easy;
    tour.LevelRallenty[2] = built.normal;
    tour.LevelRallenty[3] = built.difficult;
    tour.LastLevel = built.last;
}

void ReadFileLevel(const std::string& name, std::uint16_t level) {
    RecordFile file;
    file.Open(name, sizeof(TourRecord));
    // Records count from 0 and levels from 1, so level 3 is record 2, which starts at byte 450.
    file.Seek(static_cast<long>(level) - 1);
    file.Read(&tour.TourBuffer);
    for (int r = 0; r < FieldRows; ++r) {
        for (int c = 0; c < FieldColumns; ++c) {
            const auto block = static_cast<CellState>(tour.TourBuffer.Blocks[FieldRows * c + r]);
            PlaceCell(c, r, block);
            // Rows count downwards, so a smaller number is higher. The stack top is only ever
            // raised from the value in force: if that is 21 and the highest settled block is in
            // row 18, it becomes 18, and the blocks below change nothing.
            if (block == CellState::Settled && r < playfield.StackTop) {
                SetStackTop(static_cast<std::uint8_t>(r));
            }
        }
    }
    tour.LevelRallenty[1] = tour.TourBuffer.Easy;
    tour.LevelRallenty[2] = tour.TourBuffer.Normal;
    tour.LevelRallenty[3] = tour.TourBuffer.Difficult;
    tour.LevelGoal = tour.TourBuffer.MinLines;
    tour.LastLevel = tour.TourBuffer.LastLevel;
    file.Close();
}

} // namespace

void ChooseBuiltInTour() {
    // This is a mark for LoadLevel, not a file. A name from LoadTourDialog cannot equal it,
    // because that one ends in TourFileEnding.
    tour.TourFileName = DefaultTourName;
}

void LoadLevel(const std::string& name, std::uint16_t level) {
    // Cleared first, so a level number the built-in tour does not have leaves the mark at 0.
    tour.LastLevel = 0;
    EmptyPlayfieldCells();
    if (name == DefaultTourName) {
        BuildBuiltInLevel(level);
    } else {
        ReadFileLevel(name, level);
    }
}
