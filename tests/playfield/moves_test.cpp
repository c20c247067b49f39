// Tests of the falling piece's steps, turns, landings and drops, their sounds and their redraws.
#include "core/game_clock.h"
#include "core/settings.h"
#include "core/tables.h"
#include "platform/backend/sim/sim_machine.h"
#include "platform/graphics.h"
#include "platform/process.h"
#include "playfield/cell_drawing.h"
#include "playfield/moves.h"
#include "playfield/pieces.h"
#include "playfield/well.h"
#include "screen_pictures.h"
#include "test_support.h"
#include "ui/screen_layout.h"
#include <array>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using enum CellState;

using Cells = std::array<std::pair<int, int>, 4>; // (column, row) of cells 1..4
using Tones = std::vector<std::pair<std::uint64_t, unsigned>>;

// SetUp() stores this in ClockMark, and a test that finds it still there knows that no move
// restarted the fall interval. It has to differ from any mark a test could cause: the clock starts
// at 7.50 s, so the marks taken here are 750 or 751.
constexpr std::uint16_t UntouchedMark = 4321;

// Times and frequencies are reduced to pairs so that a whole log can be compared with one
// EXPECT_EQ; an extra, missing or late tone then fails the test. A frequency of 0 is the speaker
// going silent.
Tones ToneLog() {
    Tones log;
    for (const ToneEvent& e : SimToneLog()) {
        log.emplace_back(e.atMs, e.hz);
    }
    return log;
}

// One tick is a 100 Hz tone switched off 10 ms later, which is why a sounded step also moves
// SimElapsedMs() on by 10.
Tones StepTickAt(std::uint64_t at) {
    return {{at, 100}, {at + 10, 0}};
}

// 170 Hz falling by 1 Hz a millisecond; below 19 Hz the speaker keeps the last tone until the end.
Tones LandingSweepAt(std::uint64_t at) {
    // The tone of hz starts 170 - hz milliseconds in: 170 Hz at 0, 169 Hz at 1, and 19 Hz at 151.
    // That last tone then holds for 19 ms until the silence at 170.
    Tones sweep;
    for (unsigned hz = 170; hz >= 19; --hz) {
        sweep.emplace_back(at + 170 - hz, hz);
    }
    sweep.emplace_back(at + 170, 0);
    return sweep;
}

// PieceCells is used from index 1, while Cells starts at 0, so cell i lands at i - 1. The order is
// kept, which makes index 2 the cell that turns go round.
Cells CurrentCells() {
    Cells cells;
    for (int i = 1; i <= 4; ++i) {
        cells[static_cast<std::size_t>(i - 1)] = {playfield.PieceCells[i].column,
                                                  playfield.PieceCells[i].row};
    }
    return cells;
}

// The cells are written in their stored order, so comparing two descriptions checks which numbered
// cell is where, not just the shape covered. A failed comparison also prints readable coordinates.
std::string Describe(const Cells& cells) {
    std::ostringstream text;
    for (const auto& [column, row] : cells) {
        text << "(" << column << ", " << row << ") ";
    }
    return text.str();
}

// The colour is kept here because the state written to Well for a block is just Settled, and
// Expected() needs the colour to draw the block again.
struct Block {
    int column, row, colour;
};

// A playfield at the start of a round, at 12:00:07.50, with a way to put a piece and blocks in
// it and to work out what the screen and Well must show.
class MoveTest : public ::testing::Test {
  protected:
    // Runs before each test. The picture must be taken before a test adds blocks, since Expected()
    // draws its own blocks on it and leftovers would hide a missing erase.
    void SetUp() override {
        StartGameScreen({}, TimeMs(12, 0, 7, 50));
        layout_ = TakePicture();
        playfield.Landed = 0;
        playfield.ToppedOut = 0;
        gameClock.ClockMark = UntouchedMark;
    }

    // As a spawn would: drawn and Falling, but at any cells.
    void Put(PieceType type, const Cells& cells) {
        // Expected() looks up the piece's colour through CurrentPiece, so this must be set even
        // though the caller already passes the cells.
        playfield.CurrentPiece = type;
        for (int i = 1; i <= 4; ++i) {
            const auto [column, row] = cells[static_cast<std::size_t>(i - 1)];
            // Columns and rows are stored as unsigned bytes, so the cells given must not be
            // negative.
            playfield.PieceCells[i] = {static_cast<std::uint8_t>(column),
                                       static_cast<std::uint8_t>(row)};
            DrawCell(Colors[Number(type)], column, row);
            Cell(column, row) = Falling;
        }
    }

    // Puts one block in Well, on the screen and in settled_, so that the later checks know of it.
    // A block placed by any other route would be reported as a difference.
    void Settle(int column, int row, int colour = 15) {
        Cell(column, row) = Settled;
        DrawCell(colour, column, row);
        settled_.push_back({column, row, colour});
        // Rows count downwards, so the highest block has the smallest row. With StackTop at 22,
        // settling row 14 gives 14, and a later block in row 17 leaves it there.
        playfield.StackTop = static_cast<std::uint8_t>(std::min<int>(playfield.StackTop, row));
    }

    // The furniture with every block drawn once afresh: the settled blocks, then the piece.
    Picture Expected() const {
        // The piece is drawn at the cells that playfield holds now, not at the cells a test
        // expects. The picture therefore shows that screen and playfield agree, and where the
        // piece should be needs its own check through Describe().
        return DrawnOn(layout_, [this] {
            for (const Block& b : settled_) {
                DrawCell(b.colour, b.column, b.row);
            }
            for (int i = 1; i <= 4; ++i) {
                DrawCell(Colors[Number(playfield.CurrentPiece)], playfield.PieceCells[i].column,
                         playfield.PieceCells[i].row);
            }
        });
    }

    // Well holds the blocks, the piece in the given state, and nothing else.
    ::testing::AssertionResult WellHoldsThePiece(CellState pieceState) const {
        // The grid starts out all zero, the state expected of free cells, and only what should be
        // occupied is filled in below.
        WellGrid expected = {};
        auto cell = [&](int column, int row) -> CellState& {
            // The grid has one spare column on the left and two spare rows on top: column -1 is
            // index 0, and row -2 is index 0. Cell (4, 8) is thus expected[5][10].
            return expected[column + 1][row + 2];
        };
        // The floor is a row of Settled cells just below row 21, and the walls are columns -1 and
        // 10. The bottom corners and the two rows above row 0 are expected to stay free.
        for (int column = 0; column <= 9; ++column) {
            cell(column, 22) = Settled;
        }
        for (int row = 0; row <= 21; ++row) {
            cell(-1, row) = Settled;
            cell(10, row) = Settled;
        }
        for (const Block& b : settled_) {
            cell(b.column, b.row) = Settled;
        }
        // Written after the blocks, so a piece cell that overlaps a block while Falling shows up
        // as a difference.
        for (int i = 1; i <= 4; ++i) {
            cell(playfield.PieceCells[i].column, playfield.PieceCells[i].row) = pieceState;
        }
        std::ostringstream wrong;
        int count = 0;
        for (int column = -1; column <= 10; ++column) {
            for (int row = -2; row <= 22; ++row) {
                // The count goes up only for a cell that differs, because && stops early
                // otherwise. All differences are counted, but just the first six are spelled out.
                if (Cell(column, row) != cell(column, row) && ++count <= 6) {
                    wrong << " (" << column << ", " << row << ") is "
                          << static_cast<int>(Cell(column, row)) << " not "
                          << static_cast<int>(cell(column, row));
                }
            }
        }
        if (count == 0) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << count << " cells of Well differ:" << wrong.str();
    }

    ::testing::AssertionResult ScreenAgrees() const {
        return SamePicture(Expected(), TakePicture());
    }

    // The piece is shown as in Well after every move: each step of a sequence is checked.
    void ExpectInStep(const std::string& after) const {
        // Both halves are needed: the first compares Well with the piece's cells, the second
        // compares the pixels with them. Neither says that the piece went to the right place.
        EXPECT_TRUE(WellHoldsThePiece(Falling)) << "after " << after;
        EXPECT_TRUE(ScreenAgrees()) << "after " << after;
    }

    // The screen as SetUp() left it, without blocks or piece.
    Picture layout_;
    // In the order they were settled, which is also the order Expected() draws them in. Neighbours
    // share a line, so the later one decides its colour.
    std::vector<Block> settled_;
};

// ---- Sideways steps

struct SideCase {
    // Becomes part of the test's name, so it must be unique in its table and made of letters,
    // digits or underscores, as GoogleTest demands.
    const char* name;
    PieceType type;
    // Cell order matters here too: the test compares cell by cell.
    Cells cells;
    std::vector<std::pair<int, int>> settled;
    Direction direction;
    int shift; // 0: refused
};

class MoveSideways : public MoveTest, public ::testing::WithParamInterface<SideCase> {};

// A refused step still ticks and takes its 10 ms, so the sound checks at the end are the same for
// both outcomes.
TEST_P(MoveSideways, MovesOrIsRefusedWithTheTick) {
    const SideCase& c = GetParam();
    for (const auto& [column, row] : c.settled) {
        Settle(column, row);
    }
    Put(c.type, c.cells);
    const Picture before = TakePicture();

    MovePiece(c.direction);

    Cells expected = c.cells;
    for (auto& cell : expected) {
        // Only the column changes, by -1, 0 or 1; a shift of 0 makes the starting cells the
        // expected ones.
        cell.first += c.shift;
    }
    EXPECT_EQ(Describe(CurrentCells()), Describe(expected));
    EXPECT_TRUE(WellHoldsThePiece(Falling));
    // A refused step must leave every pixel as it was, so the earlier picture is the stricter
    // reference. After a real move, the screen is compared with a fresh drawing instead.
    if (c.shift == 0) {
        EXPECT_TRUE(SamePicture(before, TakePicture()));
    } else {
        EXPECT_TRUE(ScreenAgrees());
    }
    EXPECT_EQ(ToneLog(), StepTickAt(0));
    EXPECT_EQ(SimElapsedMs(), 10u);
    EXPECT_EQ(playfield.Landed, 0);
    EXPECT_EQ(gameClock.ClockMark, UntouchedMark) << "only a step down restarts the fall interval";
}

// The centre is the third cell, (4, 10). The side, landing and turn tables place their blocks
// around this piece.
const Cells UprightI = {{{4, 8}, {4, 9}, {4, 10}, {4, 11}}};

// The cases cover walls, blocks and near misses. One blocked cell is enough to refuse: the block
// at (3, 11) touches only the lowest cell of UprightI. A block at (3, 12) is one row too low to
// matter, as the lowest cell moves to (3, 11). In LeftOfT the leading cell goes from (3, 9) to (2,
// 9), right up against the block at (1, 9).
const SideCase SideCases[] = {
    {"LeftAtColumnZero",
     PieceType::I,
     {{{0, 8}, {0, 9}, {0, 10}, {0, 11}}},
     {},
     Direction::Left,
     0},
    {"RightAtColumnNine",
     PieceType::I,
     {{{9, 8}, {9, 9}, {9, 10}, {9, 11}}},
     {},
     Direction::Right,
     0},
    {"LeftWithOneCellOfTInColumnZero",
     PieceType::T,
     {{{1, 8}, {0, 9}, {1, 9}, {2, 9}}},
     {},
     Direction::Left,
     0},
    {"RightWithLyingIAtTheWall",
     PieceType::I,
     {{{9, 10}, {8, 10}, {7, 10}, {6, 10}}},
     {},
     Direction::Right,
     0},
    {"LeftIntoABlockBesideOneCell", PieceType::I, UprightI, {{3, 11}}, Direction::Left, 0},
    {"RightIntoABlockBesideOneCell", PieceType::I, UprightI, {{5, 8}}, Direction::Right, 0},
    {"LeftPastABlockDiagonallyBelow", PieceType::I, UprightI, {{3, 12}}, Direction::Left, -1},
    {"RightPastABlockDiagonallyAbove", PieceType::I, UprightI, {{5, 7}}, Direction::Right, 1},
    {"LeftIntoTheFreeColumnZero",
     PieceType::I,
     {{{1, 8}, {1, 9}, {1, 10}, {1, 11}}},
     {},
     Direction::Left,
     -1},
    {"RightOfLyingI",
     PieceType::I,
     {{{3, 10}, {4, 10}, {5, 10}, {6, 10}}},
     {},
     Direction::Right,
     1},
    {"LeftOfT", PieceType::T, {{{4, 8}, {3, 9}, {4, 9}, {5, 9}}}, {{1, 9}}, Direction::Left, -1},
};

// Uses the name of the case instead of a running number, so a failure says which case it was.
INSTANTIATE_TEST_SUITE_P(MoveCases, MoveSideways, ::testing::ValuesIn(SideCases),
                         [](const ::testing::TestParamInfo<SideCase>& p) { return p.param.name; });

TEST_F(MoveTest, SidewaysStepAfterTheLandingIsRefused) {
    Put(PieceType::I, UprightI);
    // The cells stay Falling and the space to the left is free, so this flag alone is what refuses
    // the step. The tick is still expected.
    playfield.Landed = 1;
    const Picture before = TakePicture();
    MovePiece(Direction::Left);
    EXPECT_EQ(Describe(CurrentCells()), Describe(UprightI));
    EXPECT_TRUE(WellHoldsThePiece(Falling));
    EXPECT_TRUE(SamePicture(before, TakePicture()));
    EXPECT_EQ(ToneLog(), StepTickAt(0));
}

// ---- Steps down and the fall interval

TEST_F(MoveTest, StepDownTicksThenRestartsTheFallInterval) {
    // Three of the four target cells are held by the piece itself, so the step also shows that
    // Falling cells do not block their own piece.
    Put(PieceType::I, UprightI);
    MovePiece(Direction::Down);
    EXPECT_EQ(Describe(CurrentCells()), Describe({{{4, 9}, {4, 10}, {4, 11}, {4, 12}}}));
    ExpectInStep("a step down");
    EXPECT_EQ(ToneLog(), StepTickAt(0));
    // The mark is taken after the tick: 7.50 s + 10 ms.
    EXPECT_EQ(gameClock.ClockMark, 751);
    EXPECT_EQ(playfield.Landed, 0);
}

TEST_F(MoveTest, WithSoundOffStepsAreSilentAndTakeNoTime) {
    settings.SoundOn = 0;
    Put(PieceType::T, {{{4, 8}, {3, 9}, {4, 9}, {5, 9}}});
    // The T's left cell is at (3, 9), right beside this block. The step right and the first step
    // left cancel out, and the second step left would need (2, 9).
    Settle(2, 9);
    MovePiece(Direction::Right);
    MovePiece(Direction::Left);
    MovePiece(Direction::Left); // refused by the block
    EXPECT_EQ(Describe(CurrentCells()), Describe({{{4, 8}, {3, 9}, {4, 9}, {5, 9}}}));
    EXPECT_TRUE(ToneLog().empty());
    EXPECT_EQ(SimElapsedMs(), 0u);
    MovePiece(Direction::Down);
    EXPECT_TRUE(ToneLog().empty());
    EXPECT_EQ(gameClock.ClockMark, 750) << "no time may pass before the mark";
    ExpectInStep("the silent steps");
}

// ---- Landings by a blocked step down

struct LandCase {
    const char* name;
    PieceType type;
    Cells cells;
    std::vector<std::pair<int, int>> settled;
    // With 0, Arrange() keeps the value that Settle() worked out; any other number replaces it.
    int stackTopBefore; // 0: as the blocks leave it
    // Starts the case with Landed already set, so that a step down settles the piece even with
    // free cells below.
    bool landedBefore;
    // The smaller of the old StackTop and the piece's topmost row, or 22 when the piece tops out.
    int stackTopAfter;
    bool toppedOut;
};

// Topping out depends on the topmost cell alone: row 3 does it, row 4 does not, and for the T a
// single cell in row 3 is enough. StackTop is then expected at 22, although the block in row 4 had
// brought it to 4. Otherwise the higher of stack and piece wins: a piece topping at 18 leaves a
// StackTop of 10 alone, while the O topping at 12 raises one of 14.
const LandCase LandCases[] = {
    {"OnTheFloor", PieceType::I, {{{4, 18}, {4, 19}, {4, 20}, {4, 21}}}, {}, 22, false, 18, false},
    {"OnABlockUnderOneCell",
     PieceType::O,
     {{{4, 12}, {4, 13}, {5, 12}, {5, 13}}},
     {{5, 14}},
     0,
     false,
     12,
     false},
    {"UnderAHigherStackTopKeepsIt",
     PieceType::I,
     {{{4, 18}, {4, 19}, {4, 20}, {4, 21}}},
     {{0, 10}},
     0,
     false,
     10,
     false},
    {"TopmostCellInRowThreeTopsOut",
     PieceType::I,
     {{{3, 3}, {4, 3}, {5, 3}, {6, 3}}},
     {{5, 4}},
     0,
     false,
     22,
     true},
    {"TopmostCellInRowFourDoesNot",
     PieceType::I,
     {{{3, 4}, {4, 4}, {5, 4}, {6, 4}}},
     {{5, 5}},
     0,
     false,
     4,
     false},
    {"TOnABlockReachingRowThree",
     PieceType::T,
     {{{4, 3}, {3, 4}, {4, 4}, {5, 4}}},
     {{3, 5}},
     0,
     false,
     22,
     true},
    {"InTheAirOnceLanded", PieceType::I, UprightI, {}, 22, true, 8, false},
};

class MoveLanding : public MoveTest, public ::testing::WithParamInterface<LandCase> {
  protected:
    // The blocks come first because Settle() changes StackTop; an explicit value set earlier could
    // be lowered again by them.
    void Arrange() {
        const LandCase& c = GetParam();
        for (const auto& [column, row] : c.settled) {
            Settle(column, row);
        }
        if (c.stackTopBefore != 0) {
            playfield.StackTop = static_cast<std::uint8_t>(c.stackTopBefore);
        }
        Put(c.type, c.cells);
        playfield.Landed = c.landedBefore ? 1 : 0;
    }
    // Shared by both ways of landing in place. The log must hold the sweep and nothing before it,
    // so a blocked fall makes no tick, and ClockMark must keep its mark, unlike after a step down
    // that succeeds.
    void ExpectLandedInPlace() {
        const LandCase& c = GetParam();
        EXPECT_EQ(Describe(CurrentCells()), Describe(c.cells));
        EXPECT_TRUE(WellHoldsThePiece(Settled));
        EXPECT_EQ(playfield.Landed, 1);
        EXPECT_EQ(playfield.ToppedOut, c.toppedOut ? 1 : 0);
        EXPECT_EQ(playfield.StackTop, c.stackTopAfter);
        EXPECT_EQ(ToneLog(), LandingSweepAt(0));
        EXPECT_EQ(SimElapsedMs(), 170u);
        EXPECT_EQ(gameClock.ClockMark, UntouchedMark);
    }
};

TEST_P(MoveLanding, BlockedStepDownSettlesThePieceWhereItIs) {
    Arrange();
    // Compared with the screen after the landing: settling changes the state in Well but must not
    // touch a pixel.
    const Picture before = TakePicture();
    MovePiece(Direction::Down);
    ExpectLandedInPlace();
    EXPECT_TRUE(SamePicture(before, TakePicture())) << "the blocks stay as drawn";
}

// Whatever lies below, a piece that cannot fall lands just as a blocked step down lands it.
TEST_P(MoveLanding, HardDropLandsAPieceThatCannotFallInPlace) {
    Arrange();
    const Picture before = TakePicture();
    // There is no row to fall, so the cells, sounds, time and flags must match those of the
    // blocked step down. The landedBefore case shows that a set Landed flag also keeps a drop from
    // moving the piece.
    HardDrop();
    ExpectLandedInPlace();
    EXPECT_TRUE(SamePicture(before, TakePicture()));
}

// Each case runs through both tests of this fixture, once with a step down and once with a hard
// drop.
INSTANTIATE_TEST_SUITE_P(MoveCases, MoveLanding, ::testing::ValuesIn(LandCases),
                         [](const ::testing::TestParamInfo<LandCase>& p) { return p.param.name; });

// Sound off must cost only the sweep and its 170 ms; the piece still lands.
TEST_F(MoveTest, LandingWithSoundOffIsSilentAndTakesNoTime) {
    settings.SoundOn = 0;
    Put(PieceType::I, {{{4, 18}, {4, 19}, {4, 20}, {4, 21}}});
    MovePiece(Direction::Down);
    EXPECT_EQ(playfield.Landed, 1);
    EXPECT_TRUE(ToneLog().empty());
    EXPECT_EQ(SimElapsedMs(), 0u);
}

// ---- Hard drops that fall

struct DropCase {
    const char* name;
    PieceType type;
    Cells cells;
    std::vector<std::pair<int, int>> settled;
    // Listed in the same cell order as cells, each moved down by the same number of rows.
    Cells landedCells;
    int stackTopAfter;
    bool toppedOut;
};

const DropCase DropCases[] = {
    {"SpawnedIInAnEmptyWell",
     PieceType::I,
     {{{4, 0}, {4, 1}, {4, 2}, {4, 3}}},
     {},
     {{{4, 18}, {4, 19}, {4, 20}, {4, 21}}},
     18,
     false},
    {"OneRow",
     PieceType::I,
     {{{4, 17}, {4, 18}, {4, 19}, {4, 20}}},
     {},
     {{{4, 18}, {4, 19}, {4, 20}, {4, 21}}},
     18,
     false},
    // The cell that meets the block first decides, not the lowest cell.
    {"StopsAtTheFirstCellToMeetABlock",
     PieceType::L,
     {{{4, 0}, {5, 0}, {5, 1}, {5, 2}}},
     {{4, 10}},
     {{{4, 9}, {5, 9}, {5, 10}, {5, 11}}},
     9,
     false},
    {"LyingIOntoAnUnevenStack",
     PieceType::I,
     {{{3, 5}, {4, 5}, {5, 5}, {6, 5}}},
     {{3, 21}, {5, 17}, {6, 19}},
     {{{3, 16}, {4, 16}, {5, 16}, {6, 16}}},
     16,
     false},
    {"IntoTheTopRowsTopsOut",
     PieceType::I,
     {{{4, 0}, {4, 1}, {4, 2}, {4, 3}}},
     {{4, 6}},
     {{{4, 2}, {4, 3}, {4, 4}, {4, 5}}},
     22,
     true},
};

class MoveHardDrop : public MoveTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(MoveHardDrop, FallsAsFarAsItGoesAndLandsWithoutATick) {
    const DropCase& c = GetParam();
    for (const auto& [column, row] : c.settled) {
        Settle(column, row);
    }
    Put(c.type, c.cells);
    // However many rows are passed, the log must start with the sweep at 0 and ClockMark must stay
    // untouched; a drop built from ordinary steps would fail both checks.
    HardDrop();
    EXPECT_EQ(Describe(CurrentCells()), Describe(c.landedCells));
    EXPECT_TRUE(WellHoldsThePiece(Settled));
    EXPECT_TRUE(ScreenAgrees());
    EXPECT_EQ(playfield.Landed, 1);
    EXPECT_EQ(playfield.ToppedOut, c.toppedOut ? 1 : 0);
    EXPECT_EQ(playfield.StackTop, c.stackTopAfter);
    EXPECT_EQ(ToneLog(), LandingSweepAt(0));
    EXPECT_EQ(gameClock.ClockMark, UntouchedMark);
}

INSTANTIATE_TEST_SUITE_P(MoveCases, MoveHardDrop, ::testing::ValuesIn(DropCases),
                         [](const ::testing::TestParamInfo<DropCase>& p) { return p.param.name; });

// The new cells are not marked while the old ones are erased, so the last erase, next to the new
// top cell, leaves their shared line black.
TEST_F(MoveTest, HardDropByExactlyFourRowsLeavesTheTopLineBlack) {
    // Under a piece whose lowest cell is in row 11, this block allows a fall to row 15, exactly
    // four rows. The old cells 8 to 11 and the new ones 12 to 15 then meet without overlapping.
    Settle(4, 16);
    Put(PieceType::I, UprightI);
    HardDrop();
    EXPECT_EQ(Describe(CurrentCells()), Describe({{{4, 12}, {4, 13}, {4, 14}, {4, 15}}}));
    // Must come after HardDrop(), because it draws the piece at its cells of the moment.
    Picture expected = Expected();
    // The line between rows 11 and 12 in column 4, which is the top edge of the new top cell.
    const int x = geometry.FieldLeft + 4 * settings.CellWidth, y = 12 * settings.CellHeight;
    // The end is inclusive because a cell's square contains both of its edge lines, making it
    // CellWidth + 1 pixels wide.
    for (int i = 0; i <= settings.CellWidth; ++i) {
        expected[static_cast<std::size_t>(y * ScreenWidth + x + i)] = 0;
    }
    EXPECT_TRUE(SamePicture(expected, TakePicture()));
}

// ---- Turns

TEST_F(MoveTest, FourTurnsOfTheSpawnedIAndBack) {
    // SpawnPiece() gets the type as an argument, but Expected() reads CurrentPiece for the colour,
    // so the tests that spawn a piece set both.
    playfield.CurrentPiece = PieceType::I;
    SpawnPiece(PieceType::I);
    // Each turn is a quarter turn anticlockwise round the third cell, here (4, 2): an offset (dx,
    // dy) becomes (dy, -dx). The first cell starts at (4, 0), offset (0, -2), and goes to (-2, 0),
    // which is (2, 2). The next turn takes it to (0, 2), which is (4, 4).
    const Cells turns[4] = {
        {{{2, 2}, {3, 2}, {4, 2}, {5, 2}}},
        {{{4, 4}, {4, 3}, {4, 2}, {4, 1}}},
        {{{6, 2}, {5, 2}, {4, 2}, {3, 2}}},
        {{{4, 0}, {4, 1}, {4, 2}, {4, 3}}},
    };
    for (int turn = 0; turn < 4; ++turn) {
        TryRotate();
        EXPECT_EQ(Describe(CurrentCells()), Describe(turns[turn])) << "turn " << turn + 1;
        ExpectInStep("turn " + std::to_string(turn + 1));
    }
    EXPECT_TRUE(ToneLog().empty()) << "turns are silent";
    EXPECT_EQ(SimElapsedMs(), 0u);
    EXPECT_EQ(gameClock.ClockMark, UntouchedMark);
}

TEST_F(MoveTest, SpawnedTPointingUpTurnsToPointLeft) {
    playfield.CurrentPiece = PieceType::T;
    SpawnPiece(PieceType::T);
    TryRotate();
    // The centre is (4, 1). The tip above it at (4, 0) swings to (3, 1), and the cell on the right
    // at (5, 1) swings up to (4, 0).
    EXPECT_EQ(Describe(CurrentCells()), Describe({{{3, 1}, {4, 2}, {4, 1}, {4, 0}}}));
    ExpectInStep("the turn");
}

class MoveFourTurns : public MoveTest, public ::testing::WithParamInterface<int> {};

TEST_P(MoveFourTurns, BringThePieceBackAndKeepTheCentre) {
    const auto type = static_cast<PieceType>(GetParam());
    playfield.CurrentPiece = type;
    SpawnPiece(type);
    const Cells spawned = CurrentCells();
    for (int turn = 1; turn <= 4; ++turn) {
        TryRotate();
        // Index 2 is the third cell, the one the piece turns round, so it may not move at all.
        EXPECT_EQ(CurrentCells()[2], spawned[2]) << "turn " << turn;
        // The comparison is by numbered cell, so a half turn counts as different even for a piece
        // that looks alike both ways.
        if (turn < 4) {
            EXPECT_NE(Describe(CurrentCells()), Describe(spawned)) << "turn " << turn;
        }
        ExpectInStep("turn " + std::to_string(turn));
    }
    EXPECT_EQ(Describe(CurrentCells()), Describe(spawned));
}

// The end of Range is exclusive, so this runs types 1 to 6. The O does not turn and could not meet
// the EXPECT_NE above; it has a test of its own.
INSTANTIATE_TEST_SUITE_P(MovePieces, MoveFourTurns, ::testing::Range(1, 7));

// A piece that does not turn must not be redrawn either, so the whole picture is compared with the
// one from before.
TEST_F(MoveTest, TheOPieceNeverTurns) {
    playfield.CurrentPiece = PieceType::O;
    SpawnPiece(PieceType::O);
    const Picture before = TakePicture();
    TryRotate();
    EXPECT_EQ(Describe(CurrentCells()), Describe({{{4, 0}, {4, 1}, {5, 0}, {5, 1}}}));
    EXPECT_TRUE(WellHoldsThePiece(Falling));
    EXPECT_TRUE(SamePicture(before, TakePicture()));
    EXPECT_TRUE(ToneLog().empty());
}

// Upright as spawned the centre is the third cell from the top, upright the other way the second.
class MoveUprightITurn : public MoveTest,
                         public ::testing::WithParamInterface<std::tuple<int, bool>> {};

TEST_P(MoveUprightITurn, RefusedOnlyWhereAWallIsInTheWay) {
    const auto [column, asSpawned] = GetParam();
    // The second form covers the same squares with the cells numbered from the bottom up, so the
    // third cell, and with it the centre, is in row 9 instead of row 10.
    const Cells upright = asSpawned ? Cells{{{column, 8}, {column, 9}, {column, 10}, {column, 11}}}
                                    : Cells{{{column, 11}, {column, 10}, {column, 9}, {column, 8}}};
    const Cells turned =
        asSpawned ? Cells{{{column - 2, 10}, {column - 1, 10}, {column, 10}, {column + 1, 10}}}
                  : Cells{{{column + 2, 9}, {column + 1, 9}, {column, 9}, {column - 1, 9}}};
    // As spawned, the turned piece reaches two columns left and one right of its centre, so it
    // fits at columns 2 to 8. The other way round it reaches one left and two right and fits at
    // columns 1 to 7: at 7 it covers 6 to 9, at 8 it would need column 10, the wall.
    const bool refused = asSpawned ? (column <= 1 || column == 9) : (column == 0 || column >= 8);
    Put(PieceType::I, upright);
    const Picture before = TakePicture();
    TryRotate();
    if (refused) {
        EXPECT_EQ(Describe(CurrentCells()), Describe(upright));
        EXPECT_TRUE(SamePicture(before, TakePicture()));
    } else {
        EXPECT_EQ(Describe(CurrentCells()), Describe(turned));
        EXPECT_TRUE(ScreenAgrees());
    }
    EXPECT_TRUE(WellHoldsThePiece(Falling));
    EXPECT_TRUE(ToneLog().empty());
}

INSTANTIATE_TEST_SUITE_P(MoveColumns, MoveUprightITurn,
                         ::testing::Combine(::testing::Range(0, 10), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<int, bool>>& p) {
                             // Gives names such as AsSpawnedColumn0 and OtherWayColumn9, one for
                             // each of the 20 combinations.
                             return std::string(std::get<1>(p.param) ? "AsSpawned" : "OtherWay") +
                                    "Column" + std::to_string(std::get<0>(p.param));
                         });

struct TurnCase {
    const char* name;
    PieceType type;
    Cells cells;
    std::vector<std::pair<int, int>> settled;
    Cells turned; // the same as cells when the turn is refused
};

// Z upright with its centre at (5, 10), and an upright I with its centre at (4, 10).
const Cells UprightZ = {{{6, 9}, {6, 10}, {5, 10}, {5, 11}}};
// UprightZ turned round (5, 10): the first cell, at offset (1, -1), goes to (-1, -1), which is (4,
// 9).
const Cells TurnedZ = {{{4, 9}, {5, 9}, {5, 10}, {6, 10}}};
// What UprightI becomes after one turn. The three cells other than the centre are the targets
// blocked one at a time in the table below.
const Cells TurnedI = {{{2, 10}, {3, 10}, {4, 10}, {5, 10}}};

// A refused turn is written by repeating the starting cells as the result. For the Z the cells
// that are tested and the cells that end up covered differ: a block at (4, 10) stops UprightZ,
// although TurnedZ leaves that cell free.
const TurnCase TurnCases[] = {
    {"ZTurnsWhenFree", PieceType::Z, UprightZ, {}, TurnedZ},
    // The cell left of the centre is tested though the turned piece would not cover it.
    {"ZRefusedByTheCellLeftOfItsCentre", PieceType::Z, UprightZ, {{4, 10}}, UprightZ},
    {"ZPassesABlockItDoesNotTest", PieceType::Z, UprightZ, {{4, 11}, {6, 11}, {4, 8}}, TurnedZ},
    // Lying, the Z tests the cell below its centre, which the turned piece leaves free too.
    {"LyingZTurnsWhenFree", PieceType::Z, TurnedZ, {}, {{{4, 11}, {4, 10}, {5, 10}, {5, 9}}}},
    {"LyingZRefusedByTheCellBelowItsCentre", PieceType::Z, TurnedZ, {{5, 11}}, TurnedZ},
    {"IRefusedByItsFarTarget", PieceType::I, UprightI, {{2, 10}}, UprightI},
    {"IRefusedByItsNearTarget", PieceType::I, UprightI, {{3, 10}}, UprightI},
    {"IRefusedByItsRightTarget", PieceType::I, UprightI, {{5, 10}}, UprightI},
    // Blocks on the diagonals the cells sweep through do not stop the turn.
    {"IPassesBlocksOnTheDiagonals",
     PieceType::I,
     UprightI,
     {{3, 9}, {2, 9}, {3, 8}, {5, 9}, {5, 11}, {3, 11}, {6, 10}},
     TurnedI},
};

class MoveTurn : public MoveTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(MoveTurn, TurnsOrIsRefusedSilently) {
    const TurnCase& c = GetParam();
    for (const auto& [column, row] : c.settled) {
        Settle(column, row);
    }
    Put(c.type, c.cells);
    const Picture before = TakePicture();
    TryRotate();
    EXPECT_EQ(Describe(CurrentCells()), Describe(c.turned));
    EXPECT_TRUE(WellHoldsThePiece(Falling));
    // Equal cells mean a refusal, since a turn that succeeds always renumbers or moves some cell
    // in these cases. The screen must then be unchanged to the pixel.
    if (c.turned == c.cells) {
        EXPECT_TRUE(SamePicture(before, TakePicture()));
    } else {
        EXPECT_TRUE(ScreenAgrees());
    }
    // Unlike a refused sideways step, a refused turn makes no tick and takes no time.
    EXPECT_TRUE(ToneLog().empty());
    EXPECT_EQ(SimElapsedMs(), 0u);
}

INSTANTIATE_TEST_SUITE_P(MoveCases, MoveTurn, ::testing::ValuesIn(TurnCases),
                         [](const ::testing::TestParamInfo<TurnCase>& p) { return p.param.name; });

// ---- Only the cells that change are drawn

// A pixel of plain colour inside a block: any redraw of the block paints over it.
constexpr int MarkColour = 13;

// Puts the mark 4 pixels left of the cell's right edge line and 8 above its bottom one. Lying off
// the shared lines, it is not touched by work on a neighbouring cell's edges.
void MarkCell(int column, int row) {
    PutPixel(geometry.FieldLeft + column * settings.CellWidth + settings.CellWidth - 4,
             row * settings.CellHeight + settings.CellHeight - 8, MarkColour);
}

// Has to read the very pixel that MarkCell() sets; change the offsets in both together.
bool StillMarked(int column, int row) {
    return GetPixel(geometry.FieldLeft + column * settings.CellWidth + settings.CellWidth - 4,
                    row * settings.CellHeight + settings.CellHeight - 8) == MarkColour;
}

// Both edges are inclusive because neighbouring cells share a line. Erasing a cell may therefore
// repaint the border of the cell beside it without counting as a change elsewhere.
bool InSquare(int x, int y, int column, int row) {
    const int x0 = geometry.FieldLeft + column * settings.CellWidth, y0 = row * settings.CellHeight;
    return x >= x0 && x <= x0 + settings.CellWidth && y >= y0 && y <= y0 + settings.CellHeight;
}

// Every changed pixel lies in the square of a cell that left or joined the piece.
::testing::AssertionResult ChangedOnlyIn(const Picture& before,
                                         const std::vector<std::pair<int, int>>& squares) {
    const Picture after = TakePicture();
    int outside = 0;
    std::ostringstream wrong;
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
            // A Picture is stored row by row, so pixel (x, y) is at y * ScreenWidth + x.
            const std::size_t i = static_cast<std::size_t>(y * ScreenWidth + x);
            if (before[i] == after[i]) {
                continue;
            }
            bool inside = false;
            for (const auto& [column, row] : squares) {
                inside = inside || InSquare(x, y, column, row);
            }
            // As in the check of Well, every stray pixel is counted but only the first six are
            // listed.
            if (!inside && ++outside <= 6) {
                wrong << " (" << x << ", " << y << ")";
            }
        }
    }
    if (outside == 0) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << outside << " pixels changed elsewhere:" << wrong.str();
}

TEST_F(MoveTest, StepDownOfAnUprightIRedrawsOnlyTheTopAndTheNewBottomCell) {
    Put(PieceType::I, UprightI);
    // Rows 9 to 11 belong to the piece both before and after the step, so their marks must
    // survive.
    for (int row = 9; row <= 11; ++row) {
        MarkCell(4, row);
    }
    // Taken after the marks are set; otherwise the marks themselves would count as changed pixels.
    const Picture before = TakePicture();
    MovePiece(Direction::Down);
    for (int row = 9; row <= 11; ++row) {
        EXPECT_TRUE(StillMarked(4, row)) << "row " << row << " was redrawn";
    }
    // The two checks complement each other: a mark catches a cell redrawn with the same look,
    // which a comparison of pixels alone could miss outside the mark, and this one catches strokes
    // anywhere else on the screen.
    EXPECT_TRUE(ChangedOnlyIn(before, {{4, 8}, {4, 12}}));
}

TEST_F(MoveTest, SidewaysStepOfALyingIRedrawsOnlyTheEndCells) {
    Put(PieceType::I, {{{3, 10}, {4, 10}, {5, 10}, {6, 10}}});
    // Columns 4 to 6 are covered before and after the step; only column 3 is given up and column 7
    // gained.
    for (int column = 4; column <= 6; ++column) {
        MarkCell(column, 10);
    }
    const Picture before = TakePicture();
    MovePiece(Direction::Right);
    for (int column = 4; column <= 6; ++column) {
        EXPECT_TRUE(StillMarked(column, 10)) << "column " << column << " was redrawn";
    }
    EXPECT_TRUE(ChangedOnlyIn(before, {{3, 10}, {7, 10}}));
}

TEST_F(MoveTest, TurnNeverRedrawsTheCentre) {
    Put(PieceType::T, {{{4, 8}, {3, 9}, {4, 9}, {5, 9}}});
    // The centre stays, and two cells land where others were: only (5, 9) goes, (4, 10) comes.
    MarkCell(4, 9);
    // The first cell leaves (4, 8) for (3, 9), while the fourth arrives at (4, 8). What is redrawn
    // must be decided by the squares covered, not by whether a numbered cell moved.
    MarkCell(4, 8);
    MarkCell(3, 9);
    const Picture before = TakePicture();
    TryRotate();
    EXPECT_EQ(Describe(CurrentCells()), Describe({{{3, 9}, {4, 10}, {4, 9}, {4, 8}}}));
    EXPECT_TRUE(StillMarked(4, 9));
    EXPECT_TRUE(StillMarked(4, 8));
    EXPECT_TRUE(StillMarked(3, 9));
    EXPECT_TRUE(ChangedOnlyIn(before, {{5, 9}, {4, 10}}));
}

TEST_F(MoveTest, HardDropRedrawsOnlyTheCellsThatChange) {
    Put(PieceType::I, {{{4, 16}, {4, 17}, {4, 18}, {4, 19}}});
    // The piece falls two rows, from 16 to 19 down to 18 to 21, so rows 18 and 19 are covered both
    // times and keep their marks.
    MarkCell(4, 18);
    MarkCell(4, 19);
    const Picture before = TakePicture();
    HardDrop();
    EXPECT_TRUE(StillMarked(4, 18));
    EXPECT_TRUE(StillMarked(4, 19));
    EXPECT_TRUE(ChangedOnlyIn(before, {{4, 16}, {4, 17}, {4, 20}, {4, 21}}));
}

// ---- A piece worked down through a stack: the screen follows Well at every step

// The piece turns and slides down beside blocks, so erases next to them must give back exactly
// the lines the blocks share with it.
TEST_F(MoveTest, ScreenFollowsWellThroughAWholeDescent) {
    // Column 9 stays open, so row 21 is not full. The alternating colours let a shared line given
    // back in the wrong block's colour show up.
    for (int column = 0; column <= 8; ++column) {
        Settle(column, 21, column % 2 == 0 ? 15 : 9);
    }
    for (int row = 13; row <= 16; ++row) {
        Settle(8, row, 12);
    }
    Settle(6, 17);
    playfield.CurrentPiece = PieceType::T;
    SpawnPiece(PieceType::T);
    ExpectInStep("the spawn");
    // The third cell starts at (4, 1) and reaches (6, 14) by the second step named Turn after the
    // Left. The Right that follows is refused by the block at (8, 14), the next Down goes to row
    // 15, and the last Left and Right cancel out. Changing the blocks or one step shifts
    // everything after it.
    const char* const steps[] = {"Right", "Down", "Turn",  "Right", "Down", "Down",
                                 "Down",  "Down", "Turn",  "Down",  "Down", "Down",
                                 "Left",  "Down", "Down",  "Down",  "Down", "Down",
                                 "Right", "Turn", "Right", "Down",  "Left", "Right"};
    int n = 0;
    // The copy into a std::string makes the comparisons below compare text instead of pointers.
    for (const std::string step : steps) {
        const std::string what = step + " (step " + std::to_string(++n) + ")";
        if (step == "Turn") {
            TryRotate();
        } else {
            MovePiece(step == "Down"   ? Direction::Down
                      : step == "Left" ? Direction::Left
                                       : Direction::Right);
        }
        ExpectInStep(what);
    }
    EXPECT_EQ(Describe(CurrentCells()), Describe({{{7, 15}, {6, 14}, {6, 15}, {6, 16}}}));
    EXPECT_EQ(playfield.Landed, 0);
    // The lowest cell is at (6, 16), directly on the block at (6, 17), so this step cannot move
    // the piece and settles it.
    MovePiece(Direction::Down);
    EXPECT_EQ(playfield.Landed, 1);
    EXPECT_TRUE(WellHoldsThePiece(Settled));
    EXPECT_TRUE(ScreenAgrees());
}

// ---- In the running program

// The drop key of a real round: Unlimited Time at Easy, only I pieces, PgDn on the first one.
TEST(MoveInTheGame, DropKeySendsTheSpawnedIToTheFloor) {
    TempDir dir;
    const SimRun run = RunSim(dir.path(), "+10 Down Enter +20 Enter +30 PgDn +40 dump:after.json\n",
                              {"/nointro", "/only", "1"}, {"--max-time", "30"});
    // An ASSERT, because reading the dump below makes no sense without the file; the program's
    // error output is shown as the reason.
    ASSERT_TRUE(std::filesystem::exists(dir / "after.json")) << run.err;
    const nlohmann::json dump = nlohmann::json::parse(ReadBytes(dir / "after.json"));
    const std::vector<std::string> well = dump["well"];
    // Guards the indexing in the loop, which goes up to row 21.
    ASSERT_EQ(well.size(), 22u);
    for (int row = 4; row <= 21; ++row) {
        const std::string expected = row >= 18 ? "....#....." : "..........";
        EXPECT_EQ(well[static_cast<std::size_t>(row)], expected) << "row " << row;
    }
    EXPECT_EQ(dump["stack_top"], 18);
}

} // namespace
