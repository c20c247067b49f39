// Pixel tests of the block in the well: its look, erasing with neighbour repair, bulk redraws.
#include "core/settings.h"
#include "core/tables.h"
#include "platform/graphics.h"
#include "platform/process.h"
#include "playfield/cell_drawing.h"
#include "playfield/well.h"
#include "screen_pictures.h"
#include "test_support.h"
#include "ui/screen_layout.h"
#include <cstring>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

using enum CellState;

// Colour numbers as they are stored in Screen, compared directly with its pixels.
constexpr int Grey = 7;
constexpr int Black = 0;

// The screen as a round finds it: the furniture drawn around an empty well.
void StartScreen(const std::vector<std::string>& arguments) {
    StartGameScreen(arguments);
}

// Left border of a column in pixels. The right border of column c is CellX(c + 1), because
// neighbours share one line instead of having one each.
int CellX(int column) {
    return geometry.FieldLeft + column * settings.CellWidth;
}
// Top border of a row. Row 0 starts at the top edge of the screen, so no offset is added as CellX
// does.
int CellY(int row) {
    return row * settings.CellHeight;
}

// Both ends are included, so a square is CellWidth + 1 by CellHeight + 1 pixels and a shared
// border belongs to the squares on both sides. Excluding the far edge would report a block's own
// right and bottom lines as spilt.
bool InSquare(int x, int y, int column, int row) {
    return x >= CellX(column) && x <= CellX(column) + settings.CellWidth && y >= CellY(row) &&
           y <= CellY(row) + settings.CellHeight;
}

// Where the close-dot pattern puts a dot: it is anchored to the screen, not to the block.
bool IsDot(int x, int y) {
    // For example (4, 8) and (6, 10) are dots, while (4, 10) is not: every second row of dots is
    // shifted by two pixels.
    return (y % 4 == 0 && x % 4 == 0) || (y % 4 == 2 && x % 4 == 2);
}

// The look of a block of square cells: grey outline and X, the upper-left half the colour with
// grey dots, the lower-right half plain colour. A black pixel may remain in the upper-left half
// only where dots and lines shut it off from both seeds of the fill.
::testing::AssertionResult LooksLikeABlock(int colour, int column, int row) {
    const int x0 = CellX(column), y0 = CellY(row), w = settings.CellWidth, h = settings.CellHeight;
    std::ostringstream wrong;
    int count = 0;
    int dots = 0;
    // Counts each wrong pixel but describes only the first six, so a badly drawn block does not
    // flood the log. i and j are offsets inside the square.
    auto expect = [&](int i, int j, bool ok, const char* what) {
        if (!ok && ++count <= 6) {
            // The conversion to int makes the stream print a number where a byte type would come
            // out as a character.
            wrong << " (+" << i << ", +" << j << ") is " << int{Screen[y0 + j][x0 + i]} << ", "
                  << what << ";";
        }
    };
    for (int j = 0; j <= h; ++j) {
        for (int i = 0; i <= w; ++i) {
            const int x = x0 + i, y = y0 + j;
            const int pixel = Screen[y][x];
            // Lines are tested first because they lie over everything else: a dot position on the
            // outline or the X is judged as part of the line. The diagonals are i == j and i + j
            // == w, which meet the corners only if w equals h. In a 20 by 20 cell, (5, 5) and (15,
            // 5) are both on the X.
            if (i == 0 || j == 0 || i == w || j == h || i == j || i + j == w) {
                expect(i, j, pixel == Grey, "outline or X");
            } else if (i + j > w) {
                expect(i, j, pixel == colour, "lower-right half");
            } else if (IsDot(x, y)) {
                expect(i, j, pixel == Grey, "a dot");
                ++dots;
            } else {
                // Here i and j are at least 1 and i + j is below w, so the four pixels looked at
                // are all inside the same square. A black pixel passes only if all four are grey,
                // where a fill could not have reached it.
                const bool shutIn = Screen[y - 1][x] == Grey && Screen[y + 1][x] == Grey &&
                                    Screen[y][x - 1] == Grey && Screen[y][x + 1] == Grey;
                expect(i, j, pixel == colour || (pixel == Black && shutIn), "between the dots");
            }
        }
    }
    // Guards the dot check itself: if no dot position fell inside the upper-left half, the loop
    // would have tested none and the block would pass without it.
    if (dots == 0) {
        wrong << " no dots in the upper-left half;";
        ++count;
    }
    if (count == 0) {
        return ::testing::AssertionSuccess();
    }
    // The total covers all wrong pixels, also those left out of the list after the sixth.
    return ::testing::AssertionFailure() << "block at (" << column << ", " << row << "): " << count
                                         << " wrong pixels:" << wrong.str();
}

// A cell size to test, given as the command-line arguments that StartScreen passes on. No
// arguments means the default size.
struct Size {
    const char* name;
    std::vector<std::string> arguments;
};

std::string SizeName(const ::testing::TestParamInfo<Size>& p) {
    return p.param.name;
}

class CellLook : public ::testing::TestWithParam<Size> {
  protected:
    // Runs before each test body, so the body can read settings and take pictures with the size
    // already in force.
    void SetUp() override { StartScreen(GetParam().arguments); }
};

// Every place of the well meets the dot pattern differently, so every place is drawn.
TEST_P(CellLook, SameBlockAtEveryPlaceAndNeighboursShareTheirBorders) {
    // Eight different colours, none of them grey or black. The index grows by 1 to the right and
    // by 10, that is 2 modulo 8, downwards, so blocks that share a border never share a colour and
    // paint leaking across it shows.
    const int colours[8] = {4, 9, 12, 14, 3, 2, 1, 15};
    for (int row = 0; row <= 21; ++row) {
        for (int column = 0; column <= 9; ++column) {
            const int colour = colours[(row * 10 + column) % 8];
            // Taken anew for each cell, so the comparison covers this one DrawCell and not the
            // blocks drawn earlier.
            const Picture before = TakePicture();
            DrawCell(colour, column, row);
            EXPECT_TRUE(LooksLikeABlock(colour, column, row));
            EXPECT_TRUE(SamePictureExcept(
                before, TakePicture(), [&](int x, int y) { return InSquare(x, y, column, row); }))
                << "drawing at (" << column << ", " << row << ") spilt outside its square";
        }
    }
    // The neighbours drawn later left every block as it was.
    for (int row = 0; row <= 21; ++row) {
        // A second pass is needed because the check inside the first loop sees a block before its
        // right and lower neighbours have been drawn over the shared lines.
        for (int column = 0; column <= 9; ++column) {
            EXPECT_TRUE(LooksLikeABlock(colours[(row * 10 + column) % 8], column, row));
        }
    }
}

TEST_P(CellLook, ErasingALoneBlockLeavesABlackSquareEverywhere) {
    const Picture empty = TakePicture();
    for (int row = 0; row <= 21; ++row) {
        for (int column = 0; column <= 9; ++column) {
            DrawCell(12, column, row);
            // DrawCell does not mark Well, so no neighbour in the playfield counts as occupied
            // here. In column 0 or 9 and in row 21 the wall or floor is next to the cell, and
            // still no grey line may stay behind.
            EraseCell(static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(row));
            // Stops at the first failure: a pixel left behind would make each later comparison
            // with the same empty picture fail too.
            ASSERT_TRUE(SamePicture(empty, TakePicture()))
                << "after erasing (" << column << ", " << row << ")";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(CellSizes, CellLook,
                         ::testing::Values(Size{"Default", {}}, Size{"Small386", {"/386"}}),
                         SizeName);

// Callers that draw anything else set their own style, but rely on these being left.
TEST(CellState, DrawAndEraseLeaveGreyLinesAndTheirSolidFill) {
    StartScreen({});
    WellGrid wellBefore;
    // Well is a plain array, which cannot be assigned, so it is copied and later compared as
    // bytes.
    std::memcpy(wellBefore, playfield.Well, sizeof playfield.Well);
    DrawCell(14, 3, 7);
    EXPECT_EQ(Drawing.color, Grey);
    EXPECT_EQ(Drawing.fillPattern, SolidFill);
    // The fill colour stays that of the block just drawn, and after the erase below it is black.
    // The line colour is grey both times.
    EXPECT_EQ(Drawing.fillColor, 14);
    EXPECT_EQ(std::memcmp(wellBefore, playfield.Well, sizeof playfield.Well), 0)
        << "DrawCell changed Well";
    EraseCell(3, 7);
    EXPECT_EQ(Drawing.color, Grey);
    EXPECT_EQ(Drawing.fillPattern, SolidFill);
    EXPECT_EQ(Drawing.fillColor, Black);
    EXPECT_EQ(std::memcmp(wellBefore, playfield.Well, sizeof playfield.Well), 0)
        << "EraseCell changed Well";
}

// A cell to mark in Well before the erase. The state is kept in full, not as occupied or free, so
// that settled, falling and odd values can each be tried.
struct Neighbour {
    int column, row;
    CellState state;
};

// The lines of the erased square expected back in grey.
struct GreyLines {
    // All false by default, so a case names the lines it wants back and {} asks for a fully black
    // square.
    bool top = false, bottom = false, left = false, right = false;
};

// The cell to erase, what surrounds it in Well, and which of its four lines have to survive.
struct EraseCase {
    const char* name;
    int column, row;
    std::vector<Neighbour> neighbours;
    GreyLines grey;
};

class CellErase : public ::testing::TestWithParam<std::tuple<Size, EraseCase>> {};

TEST_P(CellErase, RestoresExactlyTheLinesTowardsOccupiedNeighbours) {
    const auto& [size, c] = GetParam();
    StartScreen(size.arguments);
    for (const Neighbour& n : c.neighbours) {
        Cell(n.column, n.row) = n.state;
        // A neighbour in a wall column or below row 21 would be marked in Well but not painted,
        // since the frame is there and not a block.
        if (n.column >= 0 && n.column <= 9 && n.row <= 21) {
            DrawCell(n.state == Falling ? 4 : 15, n.column, n.row);
        }
    }
    // Drawn last and left unmarked in Well, in a colour neither kind of neighbour uses, so any 9
    // found afterwards is left over from this block.
    DrawCell(9, c.column, c.row);
    const Picture before = TakePicture();
    EraseCell(static_cast<std::uint8_t>(c.column), static_cast<std::uint8_t>(c.row));

    // Outside its square nothing changes, not even the frame beside it.
    EXPECT_TRUE(SamePictureExcept(before, TakePicture(),
                                  [&](int x, int y) { return InSquare(x, y, c.column, c.row); }));
    const int x0 = CellX(c.column), y0 = CellY(c.row), w = settings.CellWidth,
              h = settings.CellHeight;
    int wrong = 0;
    for (int j = 0; j <= h; ++j) {
        for (int i = 0; i <= w; ++i) {
            // A grey line runs the full side, corners included, and wins over a black side that
            // meets it. With top and right grey, (0, 0) and (w, h) are grey although the left and
            // bottom lines are black between their ends.
            const bool grey = (c.grey.top && j == 0) || (c.grey.bottom && j == h) ||
                              (c.grey.left && i == 0) || (c.grey.right && i == w);
            const int pixel = Screen[y0 + j][x0 + i];
            // The counter moves only on a mismatch, because && skips the increment otherwise. Six
            // pixels are reported one by one, and the check after the loop gives the total.
            if (pixel != (grey ? Grey : Black) && ++wrong <= 6) {
                ADD_FAILURE() << "(+" << i << ", +" << j << ") is " << pixel;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

// Walls and floor are Settled in Well yet get no line back: at column 0 with a falling block to
// the right, only the right line is expected. The cases along the edges pin this down, since a
// plain test for an occupied neighbour would turn those lines grey.
const EraseCase EraseCases[] = {
    {"NoNeighbours", 4, 10, {}, {}},
    {"SettledAboveFallingRight",
     4,
     10,
     {{4, 9, Settled}, {5, 10, Falling}},
     {.top = true, .right = true}},
    {"AllFourSides",
     4,
     10,
     {{4, 9, Falling}, {4, 11, Settled}, {3, 10, Settled}, {5, 10, Falling}},
     {.top = true, .bottom = true, .left = true, .right = true}},
    // Diagonal neighbours have no shared line to restore.
    {"OnlyDiagonals",
     4,
     10,
     {{3, 9, Settled}, {5, 9, Settled}, {3, 11, Falling}, {5, 11, Falling}},
     {}},
    // A byte that is no cell state, as a tour file can bring in, counts as occupied.
    {"OddByteBelow", 4, 10, {{4, 11, CellState{7}}}, {.bottom = true}},
    {"ColumnZeroBesideTheWall", 0, 10, {{1, 10, Falling}}, {.right = true}},
    {"ColumnNineBesideTheWall", 9, 10, {{8, 10, Settled}}, {.left = true}},
    {"RowTwentyOneOnTheFloor", 6, 21, {{6, 20, Settled}}, {.top = true}},
    {"BottomLeftCorner", 0, 21, {}, {}},
    {"BottomRightCornerWithNeighbours",
     9,
     21,
     {{9, 20, Falling}, {8, 21, Settled}},
     {.top = true, .left = true}},
    {"TopRowInTheMouth", 5, 0, {{5, 1, Falling}, {4, 0, Settled}}, {.bottom = true, .left = true}},
};

// Each of the 11 cases runs at both sizes, 22 tests in all.
INSTANTIATE_TEST_SUITE_P(CellCases, CellErase,
                         ::testing::Combine(::testing::Values(Size{"Default", {}},
                                                              Size{"Small386", {"/386"}}),
                                            ::testing::ValuesIn(EraseCases)),
                         [](const ::testing::TestParamInfo<CellErase::ParamType>& p) {
                             // Joins size and case, for instance Small386_AllFourSides. The case
                             // name alone would occur twice and be rejected as a duplicate.
                             return std::string(std::get<0>(p.param).name) + "_" +
                                    std::get<1>(p.param).name;
                         });

struct Block {
    int column, row, colour;
};

// The furniture with only these blocks drawn on it, each once.
Picture PictureWith(const Picture& layout, const std::vector<Block>& blocks) {
    // The blocks are captured by reference, which is enough because the drawing is needed only
    // during this call.
    return DrawnOn(layout, [&blocks] {
        for (const Block& b : blocks) {
            DrawCell(b.colour, b.column, b.row);
        }
    });
}

// Level blocks turn white; the falling piece and anything else is left as drawn.
TEST(CellRedrawSettled, DrawsOnlyTheSettledCellsInWhite) {
    StartScreen({});
    const Picture layout = TakePicture();
    // The four corners of the playfield, settled cells next to falling ones, and a value that is
    // no cell state. A redraw that tested for "not Empty" would whiten the falling cells and the
    // odd one.
    const std::vector<Neighbour> cells = {
        {0, 0, Settled},  {9, 0, Settled},      {0, 21, Settled}, {9, 21, Settled},
        {4, 10, Settled}, {5, 10, Falling},     {5, 11, Falling}, {4, 11, Settled},
        {6, 12, Falling}, {2, 5, CellState{7}},
    };
    std::vector<Block> expected;
    for (const Neighbour& c : cells) {
        Cell(c.column, c.row) = c.state;
        // Settled cells are marked but not painted here, so they can appear on the screen only if
        // RedrawSettled draws them.
        if (c.state != Settled) {
            DrawCell(4, c.column, c.row);
            expected.push_back({c.column, c.row, 4});
        }
    }
    WellGrid wellBefore;
    std::memcpy(wellBefore, playfield.Well, sizeof playfield.Well);
    RedrawSettled();
    // Added after the cells drawn above, which keeps the expected picture in the order the real
    // one was painted.
    for (const Neighbour& c : cells) {
        if (c.state == Settled) {
            expected.push_back({c.column, c.row, 15});
        }
    }
    // Walls and floor are Settled too, but they are the frame: nothing is drawn there.
    EXPECT_TRUE(SamePicture(PictureWith(layout, expected), TakePicture()));
    EXPECT_EQ(std::memcmp(wellBefore, playfield.Well, sizeof playfield.Well), 0);
}

class CellClearWell : public ::testing::TestWithParam<Size> {};

TEST_P(CellClearWell, BlacksOutTheWellAndEmptiesThePlayfieldOnly) {
    StartScreen(GetParam().arguments);
    const Picture layout = TakePicture();
    const CellState states[4] = {Empty, Settled, Falling, CellState{9}};
    for (int row = 0; row <= 21; ++row) {
        for (int column = 0; column <= 9; ++column) {
            // Along a row the index steps by 3 modulo 4, so row 0 starts Empty, odd value,
            // Falling, Settled and then repeats. Every state therefore occurs in every row.
            const CellState state = states[(row * 7 + column * 3) % 4];
            Cell(column, row) = state;
            if (state != Empty) {
                // White for settled cells, colours 2 to 4 by column for the rest, so the well
                // holds several colours to be blacked out.
                DrawCell(state == Settled ? 15 : 2 + column % 3, column, row);
            }
        }
    }
    // An arbitrary mark. ClearWell has to leave StackTop alone, so a caller that wants it reset
    // does that itself.
    playfield.StackTop = 7;
    ClearWell();

    // Mouth included, the screen is back to the bare furniture.
    EXPECT_TRUE(SamePicture(layout, TakePicture()));
    // Three counters split the 12 by 25 = 300 cells of the grid: the playfield, the walls and
    // floor, and the 26 cells left over in the margin and corners.
    int empty = 0, settledSentinels = 0, other = 0;
    for (int column = -1; column <= 10; ++column) {
        for (int row = -2; row <= 22; ++row) {
            // This local name hides the global playfield inside the loop. The StackTop check after
            // the loop reads the global again.
            const bool playfield = column >= 0 && column <= 9 && row >= 0 && row <= 21;
            const bool sentinel = (row == 22 && column >= 0 && column <= 9) ||
                                  ((column == -1 || column == 10) && row >= 0 && row <= 21);
            if (playfield) {
                empty += Cell(column, row) == Empty ? 1 : 0;
            } else if (sentinel) {
                settledSentinels += Cell(column, row) == Settled ? 1 : 0;
            } else {
                other += Cell(column, row) == Empty ? 0 : 1;
            }
        }
    }
    // 22 rows of 10 columns.
    EXPECT_EQ(empty, 220);
    // 10 floor cells and 22 in each wall. Clearing them by mistake would take away what the moves
    // are tested against at the edges.
    EXPECT_EQ(settledSentinels, 54);
    EXPECT_EQ(other, 0) << "margin or corners written";
    EXPECT_EQ(playfield.StackTop, 7);
}

// These tests compare whole pictures and do not look at the X or the dots, so they do not depend
// on square cells as LooksLikeABlock does.
INSTANTIATE_TEST_SUITE_P(CellSizes, CellClearWell,
                         ::testing::Values(Size{"Default", {}}, Size{"Small386", {"/386"}},
                                           Size{"Smallest", {"/hq", "5", "/lq", "5"}},
                                           Size{"Low", {"/hq", "10", "/lq", "20"}}),
                         SizeName);

} // namespace
