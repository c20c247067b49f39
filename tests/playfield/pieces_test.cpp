// Tests of the seven pieces: spawn cells and colours, and the next-piece preview box.
#include "core/settings.h"
#include "core/tables.h"
#include "platform/backend/sim/sim_machine.h"
#include "platform/graphics.h"
#include "platform/process.h"
#include "playfield/cell_drawing.h"
#include "playfield/pieces.h"
#include "playfield/well.h"
#include "screen_pictures.h"
#include "test_support.h"
#include "ui/screen_layout.h"
#include <array>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The screen as a round finds it: the furniture drawn around an empty well.
void StartScreen(const std::vector<std::string>& arguments = {}) {
    StartGameScreen(arguments);
    // The cell list is zeroed so that positions read after a spawn come from that spawn and not
    // from an earlier test in the same process.
    std::memset(playfield.PieceCells, 0, sizeof playfield.PieceCells);
}

// Holds a well cell in SpawnCase, but in PreviewCase the same two fields are screen pixels, x in
// column and y in row.
struct Place {
    int column, row;
};

struct SpawnCase {
    PieceType type;
    const char* name;
    int colour; // the colour number, written out so that a wrong Colors entry shows
    // The order counts: entry i - 1 is compared with PieceCells[i], so the right four cells in
    // another order fail.
    std::array<Place, 4> cells;
};

const SpawnCase SpawnCases[] = {
    {PieceType::I, "I", 4, {{{4, 0}, {4, 1}, {4, 2}, {4, 3}}}},
    {PieceType::L, "L", 9, {{{4, 0}, {5, 0}, {5, 1}, {5, 2}}}},
    {PieceType::J, "J", 12, {{{5, 0}, {4, 0}, {4, 1}, {4, 2}}}},
    {PieceType::Z, "Z", 14, {{{5, 0}, {5, 1}, {4, 1}, {4, 2}}}},
    {PieceType::S, "S", 3, {{{4, 0}, {4, 1}, {5, 1}, {5, 2}}}},
    {PieceType::T, "T", 2, {{{4, 0}, {3, 1}, {4, 1}, {5, 1}}}},
    {PieceType::O, "O", 1, {{{4, 0}, {4, 1}, {5, 0}, {5, 1}}}},
};

class PieceSpawn : public ::testing::TestWithParam<SpawnCase> {};

// The expected well and picture are built by hand with Cell and DrawCell, then screen and well are
// put back and SpawnPiece has to reach the same state alone.
TEST_P(PieceSpawn, CellsInOrderFallingAndDrawnInThePieceColour) {
    const SpawnCase& c = GetParam();
    StartScreen();
    const Picture layout = TakePicture();
    for (const Place& p : c.cells) {
        Cell(p.column, p.row) = CellState::Falling;
        DrawCell(c.colour, p.column, p.row);
    }
    // The dimensions must stay those of playfield.Well, because the copy and the later comparison
    // both take their length from it.
    std::uint8_t expectedWell[WellColumns][WellRows];
    std::memcpy(expectedWell, playfield.Well, sizeof playfield.Well);
    const Picture expected = TakePicture();
    ShowPicture(layout);
    std::memset(playfield.Well, 0, sizeof playfield.Well);
    // The memset above cleared the whole array, and the comparison below covers the whole array
    // too, so the sentinels have to be back before the spawn.
    SetWellSentinels();

    // The colour comes from the type spawned, whatever the round loop has set.
    playfield.CurrentPiece = static_cast<PieceType>(Number(c.type) % 7 + 1);
    // The argument differs from CurrentPiece for each of the seven: n % 7 + 1 turns 1 into 2 and 7
    // into 1. A spawn coloured by CurrentPiece would therefore fail the picture comparison.
    SpawnPiece(c.type);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(playfield.PieceCells[i].column, c.cells[i - 1].column) << "cell " << i;
        EXPECT_EQ(playfield.PieceCells[i].row, c.cells[i - 1].row) << "cell " << i;
    }
    EXPECT_EQ(std::memcmp(expectedWell, playfield.Well, sizeof playfield.Well), 0);
    EXPECT_TRUE(SamePicture(expected, TakePicture()));
    // Spawning is silent and takes no time.
    EXPECT_TRUE(SimToneLog().empty());
    EXPECT_EQ(SimElapsedMs(), 0u);
}

INSTANTIATE_TEST_SUITE_P(PieceTypes, PieceSpawn, ::testing::ValuesIn(SpawnCases),
                         [](const ::testing::TestParamInfo<SpawnCase>& p) { return p.param.name; });

// In play the spawn cells are free; a spawn does not look, so whatever was there is overwritten.
TEST(PieceSpawnOver, OverwritesSettledCellsWithoutATest) {
    StartScreen();
    // Only the first and last of the I's four cells are occupied, so the loop below sees both
    // overwritten and formerly empty cells.
    Cell(4, 0) = CellState::Settled;
    Cell(4, 3) = CellState::Settled;
    playfield.CurrentPiece = PieceType::I;
    SpawnPiece(PieceType::I);
    for (int row = 0; row <= 3; ++row) {
        EXPECT_EQ(Cell(4, row), CellState::Falling) << "row " << row;
    }
    EXPECT_TRUE(SimToneLog().empty());
}

class PieceNoType : public ::testing::TestWithParam<int> {};

TEST_P(PieceNoType, SpawnChangesNothingAndThePreviewBoxIsLeftEmpty) {
    StartScreen();
    const Picture layout = TakePicture();
    // The box must hold something first, or the last check would pass even if DrawPreview did
    // nothing for an unknown type.
    DrawPreview(PieceType::T);
    // Column 7, row 9 is neither the zero left by StartScreen nor a cell of SpawnCases, whose
    // columns are 3 to 5 and rows 0 to 3, so a stray write shows.
    const PieceCell marker = {7, 9};
    for (int i = 1; i <= 4; ++i) {
        playfield.PieceCells[i] = marker;
    }
    std::uint8_t wellBefore[WellColumns][WellRows];
    std::memcpy(wellBefore, playfield.Well, sizeof playfield.Well);
    const Picture before = TakePicture();

    const auto type = static_cast<PieceType>(GetParam());
    SpawnPiece(type);
    EXPECT_EQ(std::memcmp(wellBefore, playfield.Well, sizeof playfield.Well), 0);
    EXPECT_TRUE(SamePicture(before, TakePicture()));
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(playfield.PieceCells[i].column, marker.column);
        EXPECT_EQ(playfield.PieceCells[i].row, marker.row);
    }

    DrawPreview(type);
    EXPECT_TRUE(SamePicture(layout, TakePicture())) << "the box should be empty again";
}

// Piece numbers run from 1 to 7; 0 and 8 are the neighbours on either side and 255 lies far
// outside.
INSTANTIATE_TEST_SUITE_P(PieceTypes, PieceNoType, ::testing::Values(0, 8, 255));

// A preview block is the well's block at 21 x 21, only started from other seeds. Drawn over the
// squares of a default well it meets every alignment of the dot pattern.
TEST(PiecePreviewCell, IsTheWellBlockAtTwentyOnePixels) {
    StartScreen();
    const Picture layout = TakePicture();
    const int colours[4] = {4, 14, 3, 15};
    for (int row = 0; row <= 21; ++row) {
        for (int column = 0; column <= 9; ++column) {
            // Neighbouring squares get different colours and all four recur over the field. Column
            // 2, row 3 gives 5 % 4 = 1, colour 14.
            const int colour = colours[(row + column) % 4];
            const int x0 = geometry.FieldLeft + column * 21, y0 = row * 21;
            ShowPicture(layout);
            DrawCell(colour, column, row);
            const Picture expected = TakePicture();
            ShowPicture(layout);
            // DrawPreviewCell takes the centre, DrawCell the square. The centre of a 21-pixel
            // square is 10 from its first pixel: row 3 starts at y 63 and is centred on 73.
            DrawPreviewCell(colour, x0 + 10, y0 + 10);
            // ASSERT stops at the first differing square, as one fault would otherwise be reported
            // for up to 220 of them.
            ASSERT_TRUE(SamePicture(expected, TakePicture()))
                << "block around (" << x0 + 10 << ", " << y0 + 10 << ")";
        }
    }
}

struct PreviewCase {
    PieceType type;
    const char* name;
    std::array<Place, 4> centres;
};

// Blocks touch at 21 pixels between centres. J and Z stand on x 97 and 118, one pixel right of the
// 96 and 117 of L, S and O, so the columns can't be shared between the entries.
const PreviewCase PreviewCases[] = {
    {PieceType::I, "I", {{{107, 378}, {107, 399}, {107, 420}, {107, 441}}}},
    {PieceType::L, "L", {{{96, 389}, {117, 389}, {117, 410}, {117, 431}}}},
    {PieceType::J, "J", {{{118, 389}, {97, 389}, {97, 410}, {97, 431}}}},
    {PieceType::Z, "Z", {{{118, 389}, {118, 410}, {97, 410}, {97, 431}}}},
    {PieceType::S, "S", {{{96, 389}, {96, 410}, {117, 410}, {117, 431}}}},
    {PieceType::T, "T", {{{86, 420}, {107, 420}, {128, 420}, {107, 399}}}},
    {PieceType::O, "O", {{{96, 399}, {117, 399}, {117, 420}, {96, 420}}}},
};

// These are the lines of the frame itself. A preview may change only what lies between them, x 57
// to 157 and y 359 to 460.
const int BoxLeft = 56, BoxTop = 358, BoxRight = 158, BoxBottom = 461;

class PiecePreview : public ::testing::Test {
  protected:
    void SetUp() override {
        StartScreen();
        layout = TakePicture();
        for (const PreviewCase& c : PreviewCases) {
            for (const Place& centre : c.centres) {
                // Builds the reference from single blocks, independently of the positions
                // DrawPreview uses. The screen goes back to the layout after each piece, so every
                // test starts with an empty box.
                DrawPreviewCell(Colors[Number(c.type)], centre.column, centre.row);
            }
            shown[Number(c.type)] = TakePicture();
            ShowPicture(layout);
        }
    }
    Picture layout;
    // Indexed by piece number, so entry 0 stays unused.
    Picture shown[8]; // each piece alone in the box, drawn block by block
};

TEST_F(PiecePreview, EachPieceAtItsCentresInsideTheBox) {
    for (const PreviewCase& c : PreviewCases) {
        ShowPicture(layout);
        DrawPreview(c.type);
        EXPECT_TRUE(SamePicture(shown[Number(c.type)], TakePicture())) << c.name;
        // Blocks keep off the frame of the box.
        EXPECT_TRUE(SameArea(layout, TakePicture(), {0, 0, ScreenWidth - 1, BoxTop})) << c.name;
        EXPECT_TRUE(SameArea(layout, TakePicture(), {0, BoxBottom, ScreenWidth - 1, 479}))
            << c.name;
        EXPECT_TRUE(SameArea(layout, TakePicture(), {0, 0, BoxLeft, 479})) << c.name;
        EXPECT_TRUE(SameArea(layout, TakePicture(), {BoxRight, 0, 639, 479})) << c.name;
    }
}

// The whole box is blacked out first, so nothing of the previous piece is left, whatever it was.
TEST_F(PiecePreview, ReplacesThePreviousPieceCompletely) {
    // All 49 pairs are tried, a piece following itself included, each from the clean layout so
    // that a failure names the pair responsible.
    for (const PreviewCase& previous : PreviewCases) {
        for (const PreviewCase& next : PreviewCases) {
            ShowPicture(layout);
            DrawPreview(previous.type);
            DrawPreview(next.type);
            EXPECT_TRUE(SamePicture(shown[Number(next.type)], TakePicture()))
                << next.name << " after " << previous.name;
        }
    }
}

TEST_F(PiecePreview, NeverTouchesTheWell) {
    // The block is put in the well and on the screen, so clearing or redrawing either one would be
    // noticed.
    Cell(4, 0) = CellState::Falling;
    DrawCell(4, 4, 0);
    const Picture withBlock = TakePicture();
    std::uint8_t wellBefore[WellColumns][WellRows];
    std::memcpy(wellBefore, playfield.Well, sizeof playfield.Well);
    DrawPreview(PieceType::J);
    EXPECT_TRUE(SameArea(withBlock, TakePicture(), {160, 0, 639, 479}));
    EXPECT_EQ(std::memcmp(wellBefore, playfield.Well, sizeof playfield.Well), 0);
}

struct CellSize {
    const char* name;
    std::vector<std::string> arguments;
};

class PiecePreviewSize : public ::testing::TestWithParam<CellSize> {};

// Smaller cells shrink the well's blocks, but the preview keeps its 21-pixel blocks.
TEST_P(PiecePreviewSize, BoxLooksTheSameWhateverTheCellSize) {
    StartScreen();
    Picture reference[8];
    for (const PreviewCase& c : PreviewCases) {
        DrawPreview(c.type);
        reference[Number(c.type)] = TakePicture();
    }
    // Starts the screen afresh with the other cell size; the references above were taken at the
    // default size.
    StartScreen(GetParam().arguments);
    for (const PreviewCase& c : PreviewCases) {
        DrawPreview(c.type);
        // The area is the box widened by 4 pixels on each side, 56 - 4 = 52 to 158 + 4 = 162. The
        // rest of the screen depends on the cell size and can't be compared.
        EXPECT_TRUE(SameArea(reference[Number(c.type)], TakePicture(), {52, 354, 162, 465}))
            << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(PieceSizes, PiecePreviewSize,
                         ::testing::Values(CellSize{"Small386", {"/386"}},
                                           CellSize{"Smallest", {"/hq", "5", "/lq", "5"}},
                                           CellSize{"Low", {"/hq", "10", "/lq", "20"}}),
                         [](const ::testing::TestParamInfo<CellSize>& p) { return p.param.name; });

} // namespace
