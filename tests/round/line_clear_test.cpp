// Removing complete rows: which rows go, in what order, the model, the picture, points and tones.
#include "platform/keyboard.h"
#include "round/line_clear.h"
#include "round_fixture.h"
#include <gtest/gtest.h>
#include <sstream>

namespace {

using namespace round_fixture;

// One landing and all it must lead to. ClearLinesTable checks every field of it;
// ClearLinesAtOtherSizes takes the same cases but compares only the board and the picture, since
// flash times change with the cell height.
struct ClearCase {
    const char* what;
    Board before;
    // Given as column, row. The board digit under the first cell also decides CurrentPiece, so
    // that cell must not lie on a '.'.
    PieceCell piece[4]; // the landed piece, Settled on the board
    // A value of 0 or more replaces the StackTop that LayOut leaves behind, for a top that does
    // not match the blocks.
    int stackTop;       // -1: the board's topmost row
    Board after;
    int lines;
    int points;
    // In the table the tone follows the longest drop of a row that stays, not the number of rows
    // removed: one row down gives 200 Hz for 200 ms, two 200 Hz for 400 ms, three 100 Hz for 796
    // ms, four 110 Hz for 1095 ms. Three rows cleared as r, r+1, r+3 at the top of the stack let
    // only row r+2 fall, by one, so 200 Hz for 200 ms is expected.
    unsigned toneHz; // first pitch of the collapse tone, 0 for none
    unsigned toneMs; // from its first pitch to the silence after it
    // Rows lying together flash as one band: 100 ms for one row, 200 for two, 310 for three, 410
    // for four. Separate bands add up, so r, r+1, r+3 costs 100 + 200 before the tone.
    unsigned tookMs; // flashes and tone together
};

// GoogleTest prints a failing parameter through this operator, so a failure names the case instead
// of dumping its bytes.
std::ostream& operator<<(std::ostream& out, const ClearCase& c) {
    return out << c.what;
}

// A picture moved by whole rows keeps the close-dot pattern of the place it was drawn at, since
// the pattern is anchored to the screen; so inside the dotted half of a block the dots may sit
// elsewhere than in a fresh drawing, and a pocket of black may be left in a corner of that half.
// The grid line mended under an empty cell runs over both its end pixels unless a vertical
// edge comes down onto them from the row above, so it also takes the top corner of a block
// beside it in the row below; a fresh drawing has that corner. Everything else, grid lines and
// plain halves included, must be exactly as freshly drawn.
std::string Differences(const Picture& actual, const Picture& fresh, const Board& board) {
    // Empty when nothing but the tolerated pixels differs, which is why the callers compare the
    // result with "". The bounds come from the actual picture, so the fresh one must cover the
    // same area.
    std::ostringstream report;
    int shown = 0;
    for (int y = actual.top; y <= actual.bottom; ++y) {
        for (int x = actual.left; x <= actual.right; ++x) {
            const int a = actual.at(x, y), f = fresh.at(x, y);
            if (a == f) {
                continue;
            }
            // Each cell owns the grid lines on its left and top, so dx or dy of 0 is a line and 1
            // upwards is the inside. With cells of 21 pixels, an x 50 pixels right of FieldLeft is
            // column 2 with dx 8.
            const int column = (x - geometry.FieldLeft) / settings.CellWidth,
                      row = y / settings.CellHeight;
            const int dx = (x - geometry.FieldLeft) % settings.CellWidth,
                      dy = y % settings.CellHeight;
            // The mended grid corner: black is accepted where a fresh drawing has 7, and only if
            // both cells above the corner are empty. The opposite, 7 where black belongs, is still
            // reported. Row 0 has no row above it to look at, hence the row test before the
            // lookups.
            if (dx == 0 && dy == 0 && a == 0 && f == 7 && row >= 1 &&
                BoardCell(board, column - 1, row - 1) == '.' &&
                BoardCell(board, column, row - 1) == '.') {
                continue;
            }
            // The products put the pixel above or below the diagonal from the top right to the
            // bottom left corner without dividing, so cells that are not square work too. In a
            // cell of 21 by 21, dx 5 and dy 10 give 315, under 441 and so in the dotted half; dx
            // 10 and dy 12 give 462 and must match exactly. The column and row limits stand first
            // because they guard the BoardCell lookup.
            if (x >= geometry.FieldLeft && column <= 9 && row <= 21 && dx > 0 && dy > 0 &&
                dx * settings.CellHeight + dy * settings.CellWidth <
                    settings.CellWidth * settings.CellHeight &&
                BoardCell(board, column, row) != '.') {
                // The digit in the board text is the index into Colors. A '.' would give -2, so
                // the empty cell has to be ruled out before this.
                const int colour = Colors[BoardCell(board, column, row) - '0'];
                const auto dotOrColour = [colour](int v) { return v == 7 || v == colour; };
                // Both pixels belong to the pattern, one as a dot and the other as plain colour:
                // the moved pattern is merely out of step.
                const bool dots = dotOrColour(a) && dotOrColour(f);
                // Black on either side is tolerated only in the first two pixels from the left or
                // top edge of the block. A third colour, such as a remnant of another block, fits
                // neither test and is reported.
                const bool cornerPocket = (a == 0 || dotOrColour(a)) &&
                                          (f == 0 || dotOrColour(f)) && (dx <= 2 || dy <= 2);
                if (dots || cornerPocket) {
                    continue;
                }
            }
            // Counting goes on after the twelfth pixel although printing stops, so 30 differences
            // list 12 and end with "and 18 more".
            if (++shown <= 12) {
                report << " (" << x << "," << y << ") cell " << column << "," << row << " is " << a
                       << " not " << f << ";";
            }
        }
    }
    if (shown > 12) {
        report << " and " << shown - 12 << " more";
    }
    return report.str();
}

class ClearLinesTable : public ::testing::TestWithParam<ClearCase> {};

// Sets up a finished landing by hand, runs ClearLines once, then checks the model, the clock, the
// tone log and the picture in that order. The model has to be checked before the second StartGame
// further down, which begins a new game.
TEST_P(ClearLinesTable, RemovesTheRowsAndShowsWhatIsLeft) {
    const ClearCase& c = GetParam();
    StartGame();
    LayOut(c.before);
    // Must follow LayOut, which sets the top from the board and would overwrite the value.
    if (c.stackTop >= 0) {
        playfield.StackTop = static_cast<std::uint8_t>(c.stackTop);
    }
    // Read back so that the expectation works for both ways of setting it: the top moves down by
    // the number of rows removed. A lone full row on row 21 ends at 22, just below the well.
    const int stackTop = playfield.StackTop;
    // PieceCells is used from 1 to 4, while the array in the case starts at 0.
    for (int i = 0; i < 4; ++i) {
        playfield.PieceCells[i + 1] = c.piece[i];
    }
    playfield.CurrentPiece =
        static_cast<PieceType>(BoardCell(c.before, c.piece[0].column, c.piece[0].row) - '0');
    // Picture and clock are taken only after all the setup, so whatever changes from here on is
    // due to ClearLines.
    const Picture untouched = GrabWell();
    const std::uint64_t start = SimElapsedMs();

    ClearLines(NormalRules);

    EXPECT_EQ(PlayfieldRows(), WellTextOf(c.after));
    EXPECT_EQ(playfield.StackTop, stackTop + c.lines);
    EXPECT_EQ(game.LinesDone, c.lines);
    // The points of a landing that completes rows are those of the rows alone, 15 for one row. The
    // 2 landing points appear only in the case where no row goes.
    EXPECT_EQ(game.Score, c.points);
    EXPECT_EQ(game.StatBars[Number(playfield.CurrentPiece)].Count, 1) << "every landing is counted";
    EXPECT_EQ(SimElapsedMs() - start, c.tookMs);
    const auto& tones = SimToneLog();
    if (c.toneHz == 0) {
        // The message is built only when the check fails, and then the log holds at least one
        // entry, so front() is valid here.
        EXPECT_TRUE(tones.empty()) << "no collapse tone, but " << tones.front().hz << " Hz";
    } else {
        // An assertion that ends the test, because front() and back() below need an entry.
        ASSERT_FALSE(tones.empty()) << "no collapse tone";
        EXPECT_EQ(tones.front().hz, c.toneHz);
        // The closing entry is the silence, 0 Hz. Its time marks the end of the last pitch, so the
        // span from first to last entry covers the whole tone.
        EXPECT_EQ(tones.back().hz, 0u);
        EXPECT_EQ(tones.back().atMs - tones.front().atMs, c.toneMs);
        EXPECT_EQ(tones.back().atMs, SimElapsedMs()) << "the tone follows the last picture move";
    }

    const Picture actual = GrabWell();
    // Here even the dot pattern must be unchanged, so the pictures are compared directly and
    // without the tolerance of Differences.
    if (c.lines == 0) {
        EXPECT_TRUE(actual == untouched) << "a landing without rows moves nothing";
    }
    // The reference is the expected board drawn from scratch in a new game. The picture under test
    // has to be grabbed before this, as the same screen is used again.
    StartGame();
    LayOut(c.after);
    EXPECT_EQ(Differences(actual, GrabWell(), c.after), "");
}

// Rows are bottom-aligned: the last text is row 21.
const ClearCase ClearCases[] = {
    ClearCase{"one row, the top of the stack",
              {"0000001111"},
              {{6, 21}, {7, 21}, {8, 21}, {9, 21}},
              -1,
              {},
              1,
              15,
              0,
              0,
              100},
    ClearCase{"one row with blocks above",
              {"....1.....", "0.001.000.", "00001.0000", "0000100000"},
              {{4, 18}, {4, 19}, {4, 20}, {4, 21}},
              -1,
              {"....1.....", "0.001.000.", "00001.0000"},
              1,
              15,
              200,
              200,
              100 + 200},
    ClearCase{"one row at the top, leaving a ragged row under it",
              {"0000001111", "0.0..00.00"},
              {{6, 20}, {7, 20}, {8, 20}, {9, 20}},
              -1,
              {"0.0..00.00"},
              1,
              15,
              0,
              0,
              100},
    ClearCase{"two adjacent rows with blocks above",
              {"0.0.......", "0000000077", "0000000077"},
              {{8, 20}, {8, 21}, {9, 20}, {9, 21}},
              -1,
              {"0.0......."},
              2,
              50,
              200,
              400,
              200 + 400},
    ClearCase{"two adjacent rows, the top of the stack",
              {"0000000077", "0000000077"},
              {{8, 20}, {8, 21}, {9, 20}, {9, 21}},
              -1,
              {},
              2,
              50,
              0,
              0,
              200},
    ClearCase{"two rows split by one, blocks above",
              {"3.........", "0000000001", "0.00000001", "0000000001", "00.0000001"},
              {{9, 18}, {9, 19}, {9, 20}, {9, 21}},
              -1,
              {"3.........", "0.00000001", "00.0000001"},
              2,
              50,
              200,
              400,
              100 + 100 + 400},
    ClearCase{"two rows split by one, the top of the stack",
              {"0000000001", "0.00000001", "0000000001", "00.0000001"},
              {{9, 18}, {9, 19}, {9, 20}, {9, 21}},
              -1,
              {"0.00000001", "00.0000001"},
              2,
              50,
              200,
              200,
              100 + 100 + 200},
    ClearCase{"two rows split by two, blocks above",
              {"...5......", "1000000000", "1.00000000", "10.0000000", "1000000000"},
              {{0, 18}, {0, 19}, {0, 20}, {0, 21}},
              -1,
              {"...5......", "1.00000000", "10.0000000"},
              2,
              50,
              200,
              400,
              100 + 100 + 400},
    ClearCase{"two rows split by two, the top of the stack",
              {"1000000000", "1.00000000", "10.0000000", "1000000000"},
              {{0, 18}, {0, 19}, {0, 20}, {0, 21}},
              -1,
              {"1.00000000", "10.0000000"},
              2,
              50,
              200,
              200,
              100 + 100 + 200},
    ClearCase{"three adjacent rows, blocks above",
              {"0.........", "0000010000", "0000010000", "0000010000", "00.0010000"},
              {{5, 18}, {5, 19}, {5, 20}, {5, 21}},
              -1,
              {"0.........", "00.0010000"},
              3,
              150,
              100,
              796,
              310 + 796},
    ClearCase{"three adjacent rows, the top of the stack",
              {"0000010000", "0000010000", "0000010000", "00.0010000"},
              {{5, 18}, {5, 19}, {5, 20}, {5, 21}},
              -1,
              {"00.0010000"},
              3,
              150,
              0,
              0,
              310},
    ClearCase{"three as r, r+1, r+3, blocks above",
              {".6........", "0000000001", "0000000001", "000.000001", "0000000001"},
              {{9, 18}, {9, 19}, {9, 20}, {9, 21}},
              -1,
              {".6........", "000.000001"},
              3,
              150,
              100,
              796,
              100 + 200 + 796},
    ClearCase{"three as r, r+1, r+3, the top of the stack",
              {"0000000001", "0000000001", "000.000001", "0000000001"},
              {{9, 18}, {9, 19}, {9, 20}, {9, 21}},
              -1,
              {"000.000001"},
              3,
              150,
              200,
              200,
              100 + 200 + 200},
    ClearCase{"three as r, r+2, r+3, blocks above",
              {"......2...", "1000000000", "1000.00000", "1000000000", "1000000000"},
              {{0, 18}, {0, 19}, {0, 20}, {0, 21}},
              -1,
              {"......2...", "1000.00000"},
              3,
              150,
              100,
              796,
              200 + 100 + 796},
    ClearCase{"three as r, r+2, r+3, the top of the stack",
              {"1000000000", "1000.00000", "1000000000", "1000000000"},
              {{0, 18}, {0, 19}, {0, 20}, {0, 21}},
              -1,
              {"1000.00000"},
              3,
              150,
              200,
              400,
              200 + 100 + 400},
    ClearCase{"four rows with blocks above",
              {"0.........", "00.4......", "0000000001", "0000000001", "0000000001", "0000000001"},
              {{9, 18}, {9, 19}, {9, 20}, {9, 21}},
              -1,
              {"0.........", "00.4......"},
              4,
              500,
              110,
              1095,
              410 + 1095},
    ClearCase{"four rows, the top of the stack",
              {"0000000001", "0000000001", "0000000001", "0000000001"},
              {{9, 18}, {9, 19}, {9, 20}, {9, 21}},
              -1,
              {},
              4,
              500,
              0,
              0,
              410},
    ClearCase{"a full row the piece does not touch stays",
              {"....77....", "0000770000", "0000000000"},
              {{4, 19}, {4, 20}, {5, 19}, {5, 20}},
              -1,
              {"....77....", "0000000000"},
              1,
              15,
              200,
              200,
              100 + 200},
    ClearCase{"no complete row, gaps by the walls: landing points only",
              {"....1.....", "0.001.000.", ".000100000", "000010000."},
              {{4, 18}, {4, 19}, {4, 20}, {4, 21}},
              -1,
              {"....1.....", "0.001.000.", ".000100000", "000010000."},
              0,
              2,
              0,
              0,
              0},
    // A round left with q keeps its StackTop although the well is cleared afterwards.
    ClearCase{"StackTop above the stack moves the empty rows and sounds",
              {"0000001111"},
              {{6, 21}, {7, 21}, {8, 21}, {9, 21}},
              5,
              {},
              1,
              15,
              200,
              200,
              100 + 200},
    // Only a hand-made tour file can lay blocks into rows 0..3.
    ClearCase{"a stack reaching row 0 shifts in nothing from above the grid",
              {"0.........", "00........", ".0........", "",          "", "", "", "", "",
               "",           "",           "",           "",          "", "", "", "", "",
               "0000000001", "0000000001", "0000000001", "0000000001"},
              {{9, 18}, {9, 19}, {9, 20}, {9, 21}},
              -1,
              {"", "", "", "", "0.........", "00........", ".0........", "", "", "", "",
               "", "", "", "", "",           "",           "",           "", "", "", ""},
              4,
              500,
              110,
              1095,
              410 + 1095}};

// GoogleTest numbers these tests by their place in ClearCases, so a case inserted in the middle
// renumbers those after it. The text in what is the steady way to recognise one.
INSTANTIATE_TEST_SUITE_P(Cases, ClearLinesTable, ::testing::ValuesIn(ClearCases));

// The small cells of the 386 mode and cells of any other shape: the same rows go and the screen
// still agrees with Well.
class ClearLinesAtOtherSizes
    : public ::testing::TestWithParam<std::tuple<ClearCase, std::pair<int, int>>> {};

TEST_P(ClearLinesAtOtherSizes, LeaveTheSameWellAndAMatchingPicture) {
    // The tuple comes from Combine below: the case first, then the size as width and height.
    const auto& [c, size] = GetParam();
    const auto [width, height] = size;
    // Used for the picture under test and again for the reference, so both start from an identical
    // screen. The new cell size must be set before the layout is drawn, and the screen is wiped in
    // between so that nothing drawn at the earlier size remains.
    const auto startAtSize = [&] {
        StartGame();
        // The casts are needed because braces do not allow an int variable to be narrowed to eight
        // bits. Settings not named here take their defaults.
        UseSettings({.CellHeight = static_cast<std::uint8_t>(height),
                     .CellWidth = static_cast<std::uint8_t>(width)});
        ClearDevice();
        DrawScreenLayout();
        DrawStatisticsBaseLine();
    };
    startAtSize();
    LayOut(c.before);
    if (c.stackTop >= 0) {
        playfield.StackTop = static_cast<std::uint8_t>(c.stackTop);
    }
    for (int i = 0; i < 4; ++i) {
        playfield.PieceCells[i + 1] = c.piece[i];
    }
    playfield.CurrentPiece =
        static_cast<PieceType>(BoardCell(c.before, c.piece[0].column, c.piece[0].row) - '0');
    ClearLines(NormalRules);
    EXPECT_EQ(PlayfieldRows(), WellTextOf(c.after));
    const Picture actual = GrabWell();
    startAtSize();
    LayOut(c.after);
    EXPECT_EQ(Differences(actual, GrabWell(), c.after), "");
}

// Every case runs at each of the three sizes. The pairs are width, height: 21 by 10 is wide and
// flat, 8 by 19 narrow and tall, so code that mixes up the two measures shows a difference that
// square cells would hide.
INSTANTIATE_TEST_SUITE_P(Cases, ClearLinesAtOtherSizes,
                         ::testing::Combine(::testing::ValuesIn(ClearCases),
                                            ::testing::Values(std::pair{15, 15}, std::pair{21, 10},
                                                              std::pair{8, 19})));

struct FlashCase {
    int cellSize;
    int rows;
    // The numbers fit (rows * H - 1) div 2 steps. Three rows of 21 pixels make 62 div 2 = 31 steps
    // of 10 ms, 310 ms; one row of 15 makes 14 div 2 = 7 steps of 14 ms, 98 ms.
    unsigned ms; // steps of 210 div H ms, about 100 ms a row whatever the size
};

std::ostream& operator<<(std::ostream& out, const FlashCase& c) {
    return out << c.rows << " rows of " << c.cellSize << " pixels";
}

class FlashRowsTable : public ::testing::TestWithParam<FlashCase> {};

TEST_P(FlashRowsTable, WipesTheBandToBlackAndLosesTheKeys) {
    const FlashCase& c = GetParam();
    // The first argument is twelve hours in milliseconds, 43,200,000, and the second the cell size
    // under test.
    StartGame(12u * 3600 * 1000, c.cellSize);
    // The parentheses choose the constructor that repeats one full row c.rows times. Boards are
    // bottom-aligned, so the band ends at row 21.
    LayOut(Board(static_cast<std::size_t>(c.rows), "0000000000"));
    // An ordinary key and an extended one, so a flash that threw away just a single key would
    // leave something behind.
    PushKeyCode('x');
    PushExtendedKey(ScanLeft);
    const int top = 22 - c.rows;
    FlashRows(top, 21);
    // No start time is subtracted, so this relies on the clock standing at 0 after the setup:
    // laying out the board and queueing keys must cost no simulated time.
    EXPECT_EQ(SimElapsedMs(), c.ms);
    EXPECT_FALSE(KeyPressed()) << "keys typed during the flash must be lost";
    // The band includes the grid line above its first row and both side lines, hence <= for x. Two
    // rows of 21 pixels cover y 420 to 461, and y 462 is the line checked after the loop.
    for (int y = top * settings.CellHeight; y < 22 * settings.CellHeight; ++y) {
        for (int x = geometry.FieldLeft; x <= geometry.FieldLeft + geometry.FieldWidth; ++x) {
            // Stops at the first wrong pixel; going on could print a message for thousands of
            // them.
            ASSERT_EQ(Screen[y][x], 0) << "(" << x << "," << y << ")";
        }
    }
    // One pixel right of FieldLeft, to test the horizontal line itself and not the corner where it
    // meets the wall line.
    EXPECT_EQ(Screen[22 * settings.CellHeight][geometry.FieldLeft + 1], 7)
        << "the grid line under the band stays";
}

INSTANTIATE_TEST_SUITE_P(Sizes, FlashRowsTable,
                         ::testing::Values(FlashCase{21, 1, 10 * 10}, FlashCase{21, 2, 20 * 10},
                                           FlashCase{21, 3, 31 * 10}, FlashCase{21, 4, 41 * 10},
                                           FlashCase{15, 1, 7 * 14}, FlashCase{10, 1, 4 * 21},
                                           FlashCase{5, 1, 2 * 42}));

// The keys waiting when rows go are lost with the flash; a landing without rows leaves them to
// the round.
TEST(ClearLines, KeepsTheKeysOfALandingWithoutRows) {
    StartGame();
    // An upright piece alone in column 4, rows 18 to 21, so no row is anywhere near complete.
    LayOut({"....1.....", "....1.....", "....1.....", "....1....."});
    for (int i = 0; i < 4; ++i) {
        playfield.PieceCells[i + 1] = PieceCell{4, static_cast<std::uint8_t>(18 + i)};
    }
    playfield.CurrentPiece = PieceType::I;
    PushKeyCode('x');
    ClearLines(NormalRules);
    // Has to end the test on failure, since ReadKey is meant to be called only with a key waiting.
    ASSERT_TRUE(KeyPressed());
    EXPECT_EQ(ReadKey(), 'x');
}

// The screenshot scenarios, played through the whole program: the state at their last shot.
struct ScenarioCase {
    const char* script;
    const char* dump;
    int score, lines, stackTop;
    // The dump marks a block as '#' whatever its colour, unlike the digits of a Board.
    std::vector<std::string> bottomRows; // rows 18..21
};

std::ostream& operator<<(std::ostream& out, const ScenarioCase& c) {
    return out << c.script;
}

class ClearScenario : public ::testing::TestWithParam<ScenarioCase> {};

TEST_P(ClearScenario, EndsWithTheStackDroppedAndScored) {
    const ScenarioCase& c = GetParam();
    // The run gets a directory of its own, and the dump is read back from there.
    TempDir dir;
    const std::string keys =
        ReadBytes(std::string(QUARRI_SOURCE_DIR) + "/tests/scenarios/" + c.script);
    SimRun run = RunSim(dir.path(), keys, {"/nointro", "/only", "1"});
    // After a failed run the dump may not exist, so the test ends here and shows the program's
    // error output instead of a parse error.
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json state = nlohmann::json::parse(ReadBytes(dir / c.dump));
    // The landing that completes rows earns the row points in place of its own 2. In the one-row
    // script 6 blocks remain and 10 were removed, which makes 4 pieces: three at 2 points and the
    // last at 15, together 21. In the four-row script 4 + 40 blocks make 11 pieces, so 10 * 2 +
    // 500.
    EXPECT_EQ(state["score"], c.score);
    EXPECT_EQ(state["lines_done"], c.lines);
    EXPECT_EQ(state["stack_top"], c.stackTop);
    // The dumped well is indexed by its own row number, bottomRows from 0, hence the offset of 18.
    // Blocks higher up would show only through stack_top.
    for (int row = 18; row <= 21; ++row) {
        EXPECT_EQ(state["well"][row], c.bottomRows[static_cast<std::size_t>(row - 18)])
            << "row " << row;
    }
}

// Normal difficulty: every landing low in the well earns 2 points besides the rows.
INSTANTIATE_TEST_SUITE_P(
    Scripts, ClearScenario,
    ::testing::Values(ScenarioCase{"clear_one_row.keys",
                                   "one_row_after.json",
                                   3 * 2 + 15,
                                   1,
                                   19,
                                   {"..........", "........##", "........##", "........##"}},
                      ScenarioCase{"clear_four_rows.keys",
                                   "four_rows_after.json",
                                   10 * 2 + 500,
                                   4,
                                   18,
                                   {"#.........", "#.........", "#.........", "#........."}}));

} // namespace
