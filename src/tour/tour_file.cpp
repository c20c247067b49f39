// Tour files of 225-byte level records, the built-in tour, and the level in play.
#include "tour/tour_file.h"
#include "platform/files.h"
#include "playfield/well.h"

const char* const DefaultTourName = "DefaultTour";

std::string TourFileName;
std::uint8_t LevelRallenty[4] = {};
std::uint16_t LevelGoal = 0;
std::uint8_t LastLevel = 0;
TourRecord TourBuffer = {};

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
        for (int c = 0; c <= 9; ++c) {
            if (BuiltInPatterns[level - 1][i][c] == 'X') {
                Cell(c, 11 + i) = Settled;
            }
        }
    }
    const BuiltInLevel& built = BuiltInTour[level - 1];
    if (built.stackTop >= 0) {
        StackTop = static_cast<std::uint8_t>(built.stackTop);
    }
    LevelGoal = built.goal;
    LevelRallenty[1] = built.easy;
    LevelRallenty[2] = built.normal;
    LevelRallenty[3] = built.difficult;
    LastLevel = built.last;
}

void ReadFileLevel(const std::string& name, std::uint16_t level) {
    RecordFile file;
    file.Open(name, sizeof(TourRecord));
    file.Seek(static_cast<long>(level) - 1);
    file.Read(&TourBuffer);
    for (int r = 0; r <= 21; ++r) {
        for (int c = 0; c <= 9; ++c) {
            const std::uint8_t block = TourBuffer.Blocks[22 * c + r];
            Cell(c, r) = block;
            if (block == Settled && r < StackTop) {
                StackTop = static_cast<std::uint8_t>(r);
            }
        }
    }
    LevelRallenty[1] = TourBuffer.Easy;
    LevelRallenty[2] = TourBuffer.Normal;
    LevelRallenty[3] = TourBuffer.Difficult;
    LevelGoal = TourBuffer.MinLines;
    LastLevel = TourBuffer.LastLevel;
    file.Close();
}

} // namespace

void LoadLevel(const std::string& name, std::uint16_t level) {
    LastLevel = 0;
    for (int r = 0; r <= 21; ++r) {
        for (int c = 0; c <= 9; ++c) {
            Cell(c, r) = Empty;
        }
    }
    if (name == DefaultTourName) {
        BuildBuiltInLevel(level);
    } else {
        ReadFileLevel(name, level);
    }
}
