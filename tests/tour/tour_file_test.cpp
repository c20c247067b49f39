// Level loading: the seven built-in levels, levels read from tour files, and files that fail.
#include "platform/errors.h"
#include "playfield/well.h"
#include "test_support.h"
#include "tour/tour_file.h"
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <utility>

namespace {

using enum CellState;

using Cells = std::set<std::pair<int, int>>; // (column, row)

// A playfield that a previous round left behind: stray blocks, a level's numbers still set.
void DirtyPlayfield(std::uint8_t stackTop) {
    // The wipe covers the whole array, border included, so SetWellSentinels has to come after it;
    // the other way round the walls and floor would be zeroed.
    std::memset(playfield.Well, 0, sizeof playfield.Well);
    SetWellSentinels();
    for (int c = 0; c <= 9; ++c) {
        // One row of each kind, so a loader that clears only settled or only falling cells is
        // caught. Row 5 lies above the blocks of all seven built-in levels, so nothing placed
        // there hides a leftover.
        Cell(c, 5) = Settled;
        Cell(c, 20) = Falling;
    }
    playfield.StackTop = stackTop;
    // A last mark of 1 makes a reset to 0 visible, and 999 and 222 match no built-in level's
    // numbers, so a value the loader failed to assign stands out.
    tour.LastLevel = 1;
    tour.LevelGoal = 999;
    tour.LevelRallenty[1] = tour.LevelRallenty[2] = tour.LevelRallenty[3] = 222;
}

// Scans only the 10 by 22 playfield. The sentinel walls and floor are Settled too and would
// otherwise be counted as blocks.
Cells PlayfieldCells(CellState value) {
    Cells cells;
    for (int c = 0; c <= 9; ++c) {
        for (int r = 0; r <= 21; ++r) {
            if (Cell(c, r) == value) {
                cells.insert({c, r});
            }
        }
    }
    return cells;
}

// Matches by exclusion, so it also catches Falling cells and bytes that are neither Settled nor
// Falling, which PlayfieldCells(Settled) would miss.
Cells OtherThanEmpty() {
    Cells cells;
    for (int c = 0; c <= 9; ++c) {
        for (int r = 0; r <= 21; ++r) {
            if (Cell(c, r) != Empty) {
                cells.insert({c, r});
            }
        }
    }
    return cells;
}

// Walls and floor Settled, the margin and the two corners under the walls Empty.
::testing::AssertionResult SentinelsIntact() {
    for (int r = 0; r <= 21; ++r) {
        if (Cell(-1, r) != Settled || Cell(10, r) != Settled) {
            return ::testing::AssertionFailure() << "wall row " << r;
        }
    }
    for (int c = 0; c <= 9; ++c) {
        if (Cell(c, 22) != Settled) {
            return ::testing::AssertionFailure() << "floor column " << c;
        }
    }
    // The margin is the two rows above row 0, checked from wall to wall: columns -1 and 10 must be
    // Empty there, although the same columns are Settled from row 0 down.
    for (int c = -1; c <= 10; ++c) {
        if (Cell(c, -1) != Empty || Cell(c, -2) != Empty) {
            return ::testing::AssertionFailure() << "margin column " << c;
        }
    }
    if (Cell(-1, 22) != Empty || Cell(10, 22) != Empty) {
        return ::testing::AssertionFailure() << "a corner under a wall";
    }
    return ::testing::AssertionSuccess();
}

// The built-in levels as a player would describe them, not as the loader lists them.
Cells BuiltInBlocks(int level) {
    Cells cells;
    // Both ends are inclusive here and in row below: column(0, 11, 21) gives 11 cells. Overlapping
    // shapes are harmless because the set drops duplicates.
    auto column = [&](int c, int from, int to) {
        for (int r = from; r <= to; ++r) {
            cells.insert({c, r});
        }
    };
    auto row = [&](int r, int from, int to) {
        for (int c = from; c <= to; ++c) {
            cells.insert({c, r});
        }
    };
    // Starts in both bottom corners and climbs one row per step inwards. With 4 the arms stop at
    // (4, 17) and (5, 17), 10 cells; with 9 they cross and reach the opposite walls at row 12.
    auto vee = [&](int arms) {
        for (int k = 0; k <= arms; ++k) {
            cells.insert({k, 21 - k});
            cells.insert({9 - k, 21 - k});
        }
    };
    switch (level) {
    case 2:
        column(0, 11, 21);
        column(9, 11, 21);
        break;
    case 3:
        row(21, 1, 8);
        row(20, 2, 7);
        row(19, 3, 6);
        row(18, 4, 5);
        break;
    case 4:
        vee(4);
        break;
    // Two columns of 10 and a vee of 20 make 40, but they share (0, 21), (9, 21), (0, 12) and (9,
    // 12), which leaves the 36 blocks the table expects.
    case 5:
        column(0, 12, 21);
        column(9, 12, 21);
        vee(9);
        break;
    case 6:
        for (int r = 16; r <= 21; ++r) {
            for (int c = 0; c <= 9; ++c) {
                // A checkerboard: even rows fill the odd columns and odd rows the even ones, 5
                // blocks in each of 6 rows, 30 in all.
                if ((c + r) % 2 == 1) {
                    cells.insert({c, r});
                }
            }
        }
        break;
    case 7:
        for (int r : {21, 17, 13}) {
            for (int c = 0; c <= 8; c += 2) {
                cells.insert({c, r});
            }
        }
        for (int r : {19, 15, 11}) {
            for (int c = 1; c <= 9; c += 2) {
                cells.insert({c, r});
            }
        }
        break;
    // Level 1 comes here too, as its well starts empty.
    default:
        break;
    }
    return cells;
}

// The block count is written out separately from BuiltInBlocks, so a slip in that drawing shows up
// as a size that disagrees.
struct BuiltInCase {
    int level;
    std::size_t blocks;
    int stackTop; // -1: left as it was
    std::uint16_t goal;
    std::uint8_t easy, normal, difficult;
    std::uint8_t last;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BuiltInCase; without it a failure would print the parameter as raw bytes.
void PrintTo(const BuiltInCase& c, std::ostream* os) {
    *os << "level " << c.level;
}

class BuiltInLevelTest : public ::testing::TestWithParam<BuiltInCase> {};

// The stack top left by the previous round is 6, above every level's blocks: a level that sets
// its own value must assign it, not merely lower the old one.
TEST_P(BuiltInLevelTest, PlacesItsBlocksAndSetsItsNumbers) {
    const BuiltInCase& c = GetParam();
    DirtyPlayfield(6);
    LoadLevel("DefaultTour", static_cast<std::uint16_t>(c.level));
    EXPECT_EQ(PlayfieldCells(Settled), BuiltInBlocks(c.level));
    // Together with the Settled comparison above, this proves that no other cell value is left.
    // The leftovers in row 20 matter here, since several levels put blocks in that row.
    EXPECT_EQ(OtherThanEmpty(), BuiltInBlocks(c.level)) << "the old playfield is gone";
    EXPECT_EQ(PlayfieldCells(Settled).size(), c.blocks);
    EXPECT_EQ(playfield.StackTop, c.stackTop < 0 ? 6 : c.stackTop);
    EXPECT_EQ(tour.LevelGoal, c.goal);
    EXPECT_EQ(tour.LevelRallenty[1], c.easy);
    EXPECT_EQ(tour.LevelRallenty[2], c.normal);
    EXPECT_EQ(tour.LevelRallenty[3], c.difficult);
    EXPECT_EQ(tour.LastLevel, c.last);
    EXPECT_TRUE(SentinelsIntact());
}

// The stack top is usually the row of the highest block, but level 4 has 15 while its highest
// block is in row 17.
INSTANTIATE_TEST_SUITE_P(Table, BuiltInLevelTest,
                         ::testing::Values(BuiltInCase{1, 0, -1, 14, 75, 60, 45, 0},
                                           BuiltInCase{2, 22, 11, 15, 65, 50, 35, 0},
                                           BuiltInCase{3, 20, 18, 16, 55, 42, 30, 0},
                                           BuiltInCase{4, 10, 15, 17, 40, 32, 25, 0},
                                           BuiltInCase{5, 36, 12, 18, 35, 27, 20, 0},
                                           BuiltInCase{6, 30, 16, 19, 30, 22, 15, 0},
                                           BuiltInCase{7, 30, 11, 20, 25, 17, 10, 1}));

TEST(BuiltInTour, LevelFourSetsTheStackTopAboveItsHighestBlock) {
    DirtyPlayfield(22);
    LoadLevel("DefaultTour", 4);
    EXPECT_EQ(playfield.StackTop, 15);
    // Rows count downwards, so the smallest row is the highest block. 22 is one below the last row
    // and would remain if the well held no blocks.
    int highest = 22;
    for (const auto& [c, r] : PlayfieldCells(Settled)) {
        highest = std::min(highest, r);
    }
    EXPECT_EQ(highest, 17);
}

TEST(BuiltInTour, LevelOneKeepsAnEmptyWellsStackTop) {
    DirtyPlayfield(22);
    LoadLevel("DefaultTour", 1);
    EXPECT_EQ(playfield.StackTop, 22);
    EXPECT_TRUE(OtherThanEmpty().empty());
}

TEST(BuiltInTour, ALevelPastTheSeventhEmptiesTheWellAndSetsNothingElse) {
    // Level 0, the first number after the seventh and the largest 16-bit value. The last mark is
    // the exception to "nothing else": it goes from 1 to 0.
    for (std::uint16_t level : {0, 8, 65535}) {
        DirtyPlayfield(9);
        LoadLevel("DefaultTour", level);
        EXPECT_TRUE(OtherThanEmpty().empty()) << level;
        EXPECT_EQ(tour.LastLevel, 0) << level;
        EXPECT_EQ(playfield.StackTop, 9) << level;
        EXPECT_EQ(tour.LevelGoal, 999) << level;
        EXPECT_EQ(tour.LevelRallenty[2], 222) << level;
    }
}

TEST(BuiltInTour, IsBuiltEvenWhenAFileOfThatNameExists) {
    TempDir dir;
    // If this record were read, all 220 cells would be Settled and the goal would be 1 instead of
    // 15.
    WriteBytes(dir / "DefaultTour", std::string(225, '\1'));
    DirtyPlayfield(22);
    LoadLevel("DefaultTour", 2);
    EXPECT_EQ(PlayfieldCells(Settled), BuiltInBlocks(2));
    EXPECT_EQ(tour.LevelGoal, 15);
}

std::uint8_t NoBlocks(int, int) {
    return 0;
}

// A record full of ones, so that reading from any offset but the right one shows.
std::string Decoy() {
    return std::string(225, '\1');
}

TEST(FileLevel, IsReadFromItsOwnRecordAndCopiedCellByCell) {
    TempDir dir;
    // Column-major: the byte of (3, 9) is 22 * 3 + 9, of (9, 21) the last block byte.
    auto level2 = [](int c, int r) -> std::uint8_t {
        if ((c == 3 && r == 9) || (c == 9 && r == 21) || (c == 0 && r == 14)) {
            return 1;
        }
        return 0;
    };
    // Level 2 starts at byte 225, after the first decoy. Its 220 block bytes are followed by the
    // easy, normal and difficult rallenty, the goal and the last mark. Within the blocks (3, 9) is
    // byte 75; read row by row, that byte would land at column 5, row 7.
    WriteBytes(dir / "three.qtl", Decoy() + TourRecordBytes(level2, 12, 34, 56, 78, 0) + Decoy());
    DirtyPlayfield(22);
    LoadLevel("three.qtl", 2);
    EXPECT_EQ(PlayfieldCells(Settled), (Cells{{3, 9}, {9, 21}, {0, 14}}));
    EXPECT_EQ(OtherThanEmpty().size(), 3u);
    EXPECT_EQ(playfield.StackTop, 9);
    EXPECT_EQ(tour.LevelRallenty[1], 12);
    EXPECT_EQ(tour.LevelRallenty[2], 34);
    EXPECT_EQ(tour.LevelRallenty[3], 56);
    EXPECT_EQ(tour.LevelGoal, 78);
    EXPECT_EQ(tour.LastLevel, 0);
    EXPECT_TRUE(SentinelsIntact());

    // Loaded on top of level 2 without dirtying the playfield again: the stack top drops from 9 to
    // 0 because the decoy has a block in row 0.
    LoadLevel("three.qtl", 3);
    EXPECT_EQ(PlayfieldCells(Settled).size(), 220u);
    EXPECT_EQ(playfield.StackTop, 0);
    EXPECT_EQ(tour.LevelGoal, 1);
    EXPECT_EQ(tour.LastLevel, 1);
}

// Unlike built-in levels 2 to 7, which assign their stack top, a file level keeps the smaller of
// the old value and its highest block's row.
TEST(FileLevel, OnlyLowersTheStackTop) {
    TempDir dir;
    auto row9 = [](int c, int r) -> std::uint8_t { return c == 4 && r == 9 ? 1 : 0; };
    WriteBytes(dir / "t.qtl", TourRecordBytes(row9, 1, 2, 3, 4, 1));
    DirtyPlayfield(6);
    LoadLevel("t.qtl", 1);
    EXPECT_EQ(playfield.StackTop, 6)
        << "a round left it at 6; the level's block in row 9 does not raise it";
    // The same name now holds different bytes, so the file must be read anew on each load. Stale
    // blocks would bring the stack top from 13 down to 9.
    WriteBytes(dir / "t.qtl", TourRecordBytes(NoBlocks, 1, 2, 3, 4, 1));
    DirtyPlayfield(13);
    LoadLevel("t.qtl", 1);
    EXPECT_EQ(playfield.StackTop, 13) << "an empty level never sets it back to 22";
}

TEST(FileLevel, TakesEveryByteAsItIs) {
    TempDir dir;
    // Bytes other than 1 are no blocks for the stack top, but they are kept in the well.
    auto odd = [](int c, int r) -> std::uint8_t {
        if (c == 0 && r == 4) {
            return 2;
        }
        if (c == 1 && r == 5) {
            return 7;
        }
        if (c == 2 && r == 6) {
            return 255;
        }
        return c == 9 && r == 18 ? 1 : 0;
    };
    WriteBytes(dir / "odd.qtl", TourRecordBytes(odd, 0, 255, 100, 255, 2));
    DirtyPlayfield(22);
    LoadLevel("odd.qtl", 1);
    EXPECT_EQ(Cell(0, 4), Falling);
    EXPECT_EQ(Cell(1, 5), CellState{7});
    EXPECT_EQ(Cell(2, 6), CellState{255});
    EXPECT_EQ(playfield.StackTop, 18) << "only a 1 counts as a block";
    EXPECT_EQ(tour.LevelRallenty[1], 0);
    EXPECT_EQ(tour.LevelRallenty[2], 255);
    EXPECT_EQ(tour.LevelGoal, 255);
    EXPECT_EQ(tour.LastLevel, 2) << "the mark is kept as it is; only 1 ends a tour";
}

class NotTheBuiltInTour : public ::testing::TestWithParam<std::string> {};

// A name that only resembles "DefaultTour" is a file name: missing, it stops the program; present,
// its level is read from it.
TEST_P(NotTheBuiltInTour, IsOpenedAsAFile) {
    TempDir dir;
    DirtyPlayfield(22);
    try {
        LoadLevel(GetParam(), 1);
        // FAIL returns from the test, so the second half runs only once the missing file has
        // raised its error.
        FAIL() << "the built-in tour was played for " << GetParam();
    } catch (const RunTimeError& error) {
        EXPECT_EQ(error.code, FileNotFound);
        EXPECT_EQ(error.file, GetParam());
    }
    auto corner = [](int c, int r) -> std::uint8_t { return c == 0 && r == 21 ? 1 : 0; };
    // The goal of 3 differs from both the built-in first level's 14 and the 999 left by
    // DirtyPlayfield, so it can only come from this record.
    WriteBytes(dir / GetParam(), TourRecordBytes(corner, 9, 8, 7, 3, 1));
    LoadLevel(GetParam(), 1);
    EXPECT_EQ(PlayfieldCells(Settled), (Cells{{0, 21}}));
    EXPECT_EQ(tour.LevelGoal, 3);
}

// Changed case, an added extension, a missing letter and a trailing space: the built-in name must
// match exactly in case and length.
INSTANTIATE_TEST_SUITE_P(Names, NotTheBuiltInTour,
                         ::testing::Values("defaulttour", "DEFAULTTOUR", "Defaulttour",
                                           "DefaultTour.qtl", "DefaultTou", "DefaultTour "));

struct BrokenFileCase {
    const char* what;
    std::string bytes; // empty with missing: no file at all
    bool missing;
    std::uint16_t level;
    int code;
};

void PrintTo(const BrokenFileCase& c, std::ostream* os) {
    *os << c.what;
}

class BrokenTourFile : public ::testing::TestWithParam<BrokenFileCase> {};

// The error must carry the file name as it was passed to LoadLevel, whether opening or reading
// failed.
TEST_P(BrokenTourFile, StopsTheProgramWithARunTimeError) {
    const BrokenFileCase& c = GetParam();
    TempDir dir;
    if (!c.missing) {
        WriteBytes(dir / "broken.qtl", c.bytes);
    }
    DirtyPlayfield(22);
    try {
        LoadLevel("broken.qtl", c.level);
        FAIL() << "no error";
    } catch (const RunTimeError& error) {
        EXPECT_EQ(error.code, c.code);
        EXPECT_EQ(error.file, "broken.qtl");
    }
}

// A record is 225 bytes, so level 2 needs bytes 225 to 449. A file of 225 bytes holds none of
// them, and one of 449 lacks just the last; both must give ReadError, not a partly loaded level
// accepted as complete.
INSTANTIATE_TEST_SUITE_P(
    Table, BrokenTourFile,
    ::testing::Values(
        BrokenFileCase{"missing", "", true, 1, FileNotFound},
        BrokenFileCase{"empty", "", false, 1, ReadError},
        BrokenFileCase{"one byte short", std::string(224, '\0'), false, 1, ReadError},
        BrokenFileCase{"past the last record", std::string(225, '\0'), false, 2, ReadError},
        BrokenFileCase{"second record cut", std::string(449, '\0'), false, 2, ReadError}));

} // namespace
