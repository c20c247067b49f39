// Pixel tests of the fixed screen furniture: frames, well mouth, boxes, panel colour, captions.
#include "core/settings.h"
#include "core/tables.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/process.h"
#include "playfield/well.h"
#include "test_support.h"
#include "ui/screen_layout.h"
#include <cstring>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int DarkGrey = 8;
constexpr int Black = 0;
// These are palette indexes, not colours as seen, so the pixel checks hold whatever RGB value the
// options give to entry 5.
constexpr int Panel = 5;

// The program's start-up from the options to the furniture, with the presentation skipped.
void DrawLayoutWith(const std::vector<std::string>& arguments) {
    StartGameScreen(arguments);
}

// Every pixel of the rectangle (corners included) has the colour; names the first few that do not.
::testing::AssertionResult AreaIs(int x1, int y1, int x2, int y2, int colour) {
    // Corners must be given in order: a rectangle whose second corner lies left of or above the
    // first holds no pixels and would pass unchecked.
    std::ostringstream wrong;
    int count = 0;
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
            if (Screen[y][x] != colour) {
                // All wrong pixels are counted, but only five are listed, which keeps the message
                // short when a whole area is off.
                if (++count <= 5) {
                    // The conversion to int makes the stream print a number; a byte would come out
                    // as a character.
                    wrong << " (" << x << ", " << y << ") is " << int{Screen[y][x]};
                }
            }
        }
    }
    if (count == 0) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << count << " pixels of (" << x1 << ", " << y1 << ")-(" << x2 << ", " << y2
           << ") are not " << colour << ":" << wrong.str();
}

struct Ink {
    int count = 0;
    // The bounds start inside out, so the first pixel found sets all four. With a count of zero
    // they mean nothing, and comparisons such as left > 3 or right < 636 pass, so check the count
    // first.
    int left = ScreenWidth, right = -1, top = ScreenHeight, bottom = -1;
};

// Where pixels of a colour lie within a band of rows.
Ink InkOf(int colour, int top, int bottom, int left = 0, int right = ScreenWidth - 1) {
    // All four limits are inclusive. The left and right limits let a caller separate two texts
    // that share the same rows and colour.
    Ink ink;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            if (Screen[y][x] == colour) {
                ++ink.count;
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
        }
    }
    return ink;
}

struct LayoutCase {
    // Becomes part of the test's name through the generator at the table, so it may hold only
    // letters, digits and underscores and must be unique there.
    const char* name;
    std::vector<std::string> arguments;
};

class LayoutPixels : public ::testing::TestWithParam<LayoutCase> {
  protected:
    // Runs before each test of each case, so every test gets a freshly drawn screen and may read
    // the geometry and settings that the case's options produced.
    void SetUp() override {
        DrawLayoutWith(GetParam().arguments);
        // The well stands centred on column 320. Its edges are given as 320 minus or plus this
        // half, with a fixed number of pixels added for frames.
        half = geometry.FieldWidth / 2;
        // The mouth is four cells deep, so it shrinks and grows with the cell height, unlike the
        // frame widths.
        mouth = 4 * settings.CellHeight;
    }
    int half = 0;
    int mouth = 0;
};

TEST_P(LayoutPixels, OuterFrameIsFourPixelsOfDarkGreyOpenAboveTheWell) {
    EXPECT_TRUE(AreaIs(0, 0, 3, 479, DarkGrey));
    EXPECT_TRUE(AreaIs(636, 0, 639, 479, DarkGrey));
    EXPECT_TRUE(AreaIs(0, 476, 639, 479, DarkGrey));
    // The top bar ends one pixel before the mouth's outline at 313 - half and goes on one pixel
    // after the one at 327 + half.
    EXPECT_TRUE(AreaIs(0, 0, 312 - half, 3, DarkGrey));
    EXPECT_TRUE(AreaIs(328 + half, 0, 639, 3, DarkGrey));
    // The mouth cuts through the top of the outer frame.
    EXPECT_TRUE(AreaIs(314 - half, 0, 326 + half, 3, Black));
}

TEST_P(LayoutPixels, WellFrameBandsAndTheBlackWell) {
    // Each wall is three pixels thick and starts one row below the mouth. The left one ends at 319
    // - half and the right one starts at 321 + half, so the black playfield has to fit exactly
    // between them, its last column included.
    EXPECT_TRUE(AreaIs(317 - half, mouth + 1, 319 - half, geometry.FieldHeight + 3, DarkGrey));
    EXPECT_TRUE(AreaIs(321 + half, mouth + 1, 323 + half, geometry.FieldHeight + 3, DarkGrey));
    // The floor begins at FieldHeight + 1 because row FieldHeight still belongs to the black
    // playfield.
    EXPECT_TRUE(AreaIs(317 - half, geometry.FieldHeight + 1, 323 + half, geometry.FieldHeight + 3,
                       DarkGrey));
    // The whole playfield, mouth rows included, is black inside the frame.
    EXPECT_TRUE(AreaIs(geometry.FieldLeft, 0, geometry.FieldLeft + geometry.FieldWidth,
                       geometry.FieldHeight, Black));
    // Nothing of the panel leaks in beside the playfield above the mouth's bottom.
    EXPECT_TRUE(AreaIs(314 - half, 0, 326 + half, mouth - 1, Black));
}

TEST_P(LayoutPixels, MouthIsOutlinedByThinLinesMeetingTheWellFrame) {
    EXPECT_TRUE(AreaIs(313 - half, 0, 313 - half, mouth, DarkGrey));
    EXPECT_TRUE(AreaIs(327 + half, 0, 327 + half, mouth, DarkGrey));
    // The mouth is six pixels wider than the playfield on each side. This short level line closes
    // that step, from the outline at 313 - half to the wall's inner edge at 319 - half.
    EXPECT_TRUE(AreaIs(313 - half, mouth, 319 - half, mouth, DarkGrey));
    EXPECT_TRUE(AreaIs(321 + half, mouth, 327 + half, mouth, DarkGrey));
    // Outside the lines the panel colour, in the step below them too.
    EXPECT_TRUE(AreaIs(312 - half, 4, 312 - half, mouth, Panel));
    EXPECT_TRUE(AreaIs(328 + half, 4, 328 + half, mouth, Panel));
    // Under the step four columns of panel colour remain, 313 - half to 316 - half, before the
    // wall starts at 317 - half.
    EXPECT_TRUE(AreaIs(313 - half, mouth + 1, 316 - half, geometry.FieldHeight + 3, Panel));
    EXPECT_TRUE(AreaIs(324 + half, mouth + 1, 327 + half, geometry.FieldHeight + 3, Panel));
}

TEST_P(LayoutPixels, PanelColourOnBothSidesAndUnderTheWell) {
    EXPECT_TRUE(AreaIs(4, 4, 9, 475, Panel));
    EXPECT_TRUE(AreaIs(632, 4, 635, 475, Panel));
    EXPECT_TRUE(AreaIs(4, 4, 312 - half, 10, Panel));
    EXPECT_TRUE(AreaIs(328 + half, 4, 635, 10, Panel));
    EXPECT_TRUE(AreaIs(317 - half, geometry.FieldHeight + 4, 323 + half, 475, Panel));
    // Compared with the settings rather than fixed numbers, so the check holds for any options
    // that a new layout case may bring.
    const RGB6 panel = Palette[5];
    EXPECT_EQ(panel.r, settings.PanelRGB[0]);
    EXPECT_EQ(panel.g, settings.PanelRGB[1]);
    EXPECT_EQ(panel.b, settings.PanelRGB[2]);
}

TEST_P(LayoutPixels, NextPieceBoxIsABlackBoxInAGreyBand) {
    // The box's place is fixed and does not follow the cell size. Its edges lie on the innermost
    // line of the grey band, so the black starts one pixel further in, at 56 and 358.
    EXPECT_EQ(PreviewBox.left, 55);
    EXPECT_EQ(PreviewBox.top, 357);
    EXPECT_EQ(PreviewBox.right, 159);
    EXPECT_EQ(PreviewBox.bottom, 462);
    EXPECT_TRUE(AreaIs(52, 354, 162, 357, DarkGrey));
    EXPECT_TRUE(AreaIs(52, 462, 162, 465, DarkGrey));
    EXPECT_TRUE(AreaIs(52, 354, 55, 465, DarkGrey));
    EXPECT_TRUE(AreaIs(159, 354, 162, 465, DarkGrey));
    EXPECT_TRUE(AreaIs(56, 358, 158, 461, Black));
    // One line of panel colour on all four sides shows that the band is not thicker than four
    // pixels.
    EXPECT_TRUE(AreaIs(51, 353, 163, 353, Panel));
    EXPECT_TRUE(AreaIs(51, 466, 163, 466, Panel));
    EXPECT_TRUE(AreaIs(51, 353, 51, 466, Panel));
    EXPECT_TRUE(AreaIs(163, 353, 163, 466, Panel));
}

TEST_P(LayoutPixels, ScoreEllipseIsBlackInsideAGreyRing) {
    const int x = geometry.PanelX, y = geometry.PanelY;
    // The inner ellipse's own outline, at its radii 65 and 19, is grey as well.
    EXPECT_TRUE(AreaIs(x - 64, y, x + 64, y, Black));
    // The edge is curved, so its thickness is measured along the two axes alone: grey from 65 to
    // 69 sideways and from 19 to 21 up and down, then panel colour.
    EXPECT_TRUE(AreaIs(x, y - 18, x, y + 18, Black));
    // This block lies well inside the inner ellipse: for its corner, (60/65)² + (3/19)² is about
    // 0.88, below 1.
    EXPECT_TRUE(AreaIs(x - 60, y - 3, x + 60, y + 3, Black));
    EXPECT_TRUE(AreaIs(x - 69, y, x - 65, y, DarkGrey));
    EXPECT_TRUE(AreaIs(x + 65, y, x + 69, y, DarkGrey));
    EXPECT_TRUE(AreaIs(x, y - 21, x, y - 19, DarkGrey));
    EXPECT_TRUE(AreaIs(x, y + 19, x, y + 21, DarkGrey));
    EXPECT_TRUE(AreaIs(x - 71, y, x - 70, y, Panel));
    EXPECT_TRUE(AreaIs(x + 70, y, x + 71, y, Panel));
    EXPECT_TRUE(AreaIs(x, y - 23, x, y - 22, Panel));
    EXPECT_TRUE(AreaIs(x, y + 22, x, y + 23, Panel));
}

TEST_P(LayoutPixels, RemainingLinesBoxIsBlackInsideAGreyBand) {
    const int x = geometry.PanelX, y = geometry.PanelY;
    // The offsets are taken from the ellipse's centre, so both move together. The band is four
    // pixels thick around a black inside of 72 by 23 pixels.
    EXPECT_TRUE(AreaIs(x + 20, y + 25, x + 99, y + 28, DarkGrey));
    EXPECT_TRUE(AreaIs(x + 20, y + 52, x + 99, y + 55, DarkGrey));
    EXPECT_TRUE(AreaIs(x + 20, y + 25, x + 23, y + 55, DarkGrey));
    EXPECT_TRUE(AreaIs(x + 96, y + 25, x + 99, y + 55, DarkGrey));
    EXPECT_TRUE(AreaIs(x + 24, y + 29, x + 95, y + 51, Black));
    EXPECT_TRUE(AreaIs(x + 20, y + 24, x + 100, y + 24, Panel));
    EXPECT_TRUE(AreaIs(x + 19, y + 56, x + 100, y + 56, Panel));
    EXPECT_TRUE(AreaIs(x + 100, y + 24, x + 100, y + 56, Panel));
}

// Each caption must sit in its own panel, clear of the frames and boxes beside it.
TEST_P(LayoutPixels, CaptionsFitTheirPanels) {
    const Ink topTen = InkOf(1, 4, 60, 0, 319);
    // Must stop the test here: without ink the bounds keep their starting values and the
    // comparisons below would pass.
    ASSERT_GT(topTen.count, 0);
    EXPECT_GT(topTen.left, 3);
    EXPECT_LT(topTen.right, 313 - half);
    // The same rows and colour as the first caption, told apart by the screen's middle, column
    // 320.
    const Ink points = InkOf(1, 4, 60, 320, 639);
    ASSERT_GT(points.count, 0);
    EXPECT_GT(points.left, 327 + half);
    EXPECT_LT(points.right, 636);
    const Ink remaining = InkOf(1, geometry.PanelY + 20, geometry.PanelY + 55);
    ASSERT_GT(remaining.count, 0);
    EXPECT_GT(remaining.left, 323 + half);
    // The caption stands left of the remaining-lines box and must end before its band, which
    // starts at PanelX + 20.
    EXPECT_LT(remaining.right, geometry.PanelX + 20);
    // No caption ink anywhere else.
    EXPECT_EQ(InkOf(1, 0, 479).count, topTen.count + points.count + remaining.count);

    // The labels are 70 rows apart and each is sought 20 rows up and down, so the bands, 160 to
    // 200, 230 to 270 and so on, never overlap and no label is counted for another.
    const int labelRows[4] = {180, 250, 320, 390};
    for (int row : labelRows) {
        const Ink label = InkOf(10, row - 20, row + 20);
        EXPECT_GT(label.count, 0) << "label at y " << row;
        EXPECT_GT(label.left, 323 + half) << "label at y " << row;
        EXPECT_LT(label.right, 636) << "label at y " << row;
        // Together with the next check this makes the label reach over the panel's centre column,
        // without demanding exact centring, which depends on the letter shapes.
        EXPECT_LT(label.left, geometry.PanelX);
        EXPECT_GT(label.right, geometry.PanelX);
    }
    // Rows 160 and 410 are the outer ends of the bands, 180 - 20 and 390 + 20; label ink above or
    // below them makes the two counts differ.
    EXPECT_EQ(InkOf(10, 0, 479).count, InkOf(10, 160, 410).count);
}

INSTANTIATE_TEST_SUITE_P(
    LayoutSizes, LayoutPixels,
    ::testing::Values(LayoutCase{"Default", {}}, LayoutCase{"Small386", {"/386"}},
                      LayoutCase{"Smallest", {"/hq", "5", "/lq", "5"}},
                      // Unequal sides catch a width used for a height or the other way.
                      LayoutCase{"Low", {"/hq", "10", "/lq", "20"}},
                      LayoutCase{"TallNarrow", {"/hq", "21", "/lq", "5"}}),
    [](const ::testing::TestParamInfo<LayoutCase>& p) { return p.param.name; });

// The top-ten list is drawn next and sets no style of its own, so it depends on what is left.
TEST(LayoutState, LeavesLightGreenCentredTriplexAndASolidBlackFill) {
    DrawLayoutWith({});
    // The same colour 10 that the statistics labels are found by. These checks read the drawing
    // state left by the start-up, so nothing may be drawn between the start and them.
    EXPECT_EQ(Drawing.color, 10);
    EXPECT_EQ(Drawing.fillPattern, SolidFill);
    EXPECT_EQ(Drawing.fillColor, 0);
    EXPECT_EQ(Text.font, TriplexFont);
    EXPECT_EQ(Text.direction, HorizDir);
    EXPECT_EQ(Text.size, 3);
    EXPECT_EQ(Text.justifyH, CenterText);
    EXPECT_EQ(Text.justifyV, CenterText);
}

TEST(LayoutState, StatisticsBaseLineIsBlackUnderTheBars) {
    DrawLayoutWith({});
    // A separate call, because the start-up used here does not draw this line.
    DrawStatisticsBaseLine();
    EXPECT_TRUE(AreaIs(430, 471, 630, 471, Black));
    // The rows above and below and the pixel at either end must still be panel colour, which fixes
    // the line at one pixel high and exactly 430 to 630 wide.
    EXPECT_TRUE(AreaIs(430, 470, 630, 470, Panel));
    EXPECT_TRUE(AreaIs(430, 472, 630, 472, Panel));
    EXPECT_TRUE(AreaIs(429, 471, 429, 471, Panel));
    EXPECT_TRUE(AreaIs(631, 471, 631, 471, Panel));
}

struct PanelColourCase {
    const char* name;
    std::vector<std::string> arguments;
    RGB6 panel;
};

class LayoutPanelColour : public ::testing::TestWithParam<PanelColourCase> {};

// The panel colour lives in palette entry 5 alone: the picture itself is the same.
TEST_P(LayoutPanelColour, ChangesOnlyPaletteEntryFive) {
    // The start without options gives the reference; the second start below has to redraw the
    // screen and set the palette anew in the same process.
    DrawLayoutWith({});
    // Static because a whole screen at one byte per pixel is large for the stack. Its dimensions
    // must match those of Screen, as the copy uses the size of Screen.
    static std::uint8_t reference[ScreenHeight][ScreenWidth];
    std::memcpy(reference, Screen, sizeof Screen);
    RGB6 standard[16];
    std::memcpy(standard, Palette, sizeof Palette);

    DrawLayoutWith(GetParam().arguments);
    EXPECT_EQ(std::memcmp(reference, Screen, sizeof Screen), 0);
    for (int i = 0; i < 16; ++i) {
        // Entry 5 is held against the numbers in the table, the other fifteen against the
        // reference, so an option that disturbed a neighbouring entry would show.
        const RGB6 expected = i == 5 ? GetParam().panel : standard[i];
        EXPECT_EQ(Palette[i].r, expected.r) << "entry " << i;
        EXPECT_EQ(Palette[i].g, expected.g) << "entry " << i;
        EXPECT_EQ(Palette[i].b, expected.b) << "entry " << i;
    }
}

// "Default" repeats the reference start, so its screen comparison shows that two starts draw
// alike, and its numbers pin the standard panel colour, which the reference alone could not do.
// "White" sets each part by its own option.
INSTANTIATE_TEST_SUITE_P(LayoutOptions, LayoutPanelColour,
                         ::testing::Values(PanelColourCase{"Default", {}, {50, 0, 40}},
                                           PanelColourCase{"Mode2", {"/mode2"}, {0, 30, 30}},
                                           PanelColourCase{"White",
                                                           {"/sr", "63", "/sg", "63", "/sb", "63"},
                                                           {63, 63, 63}}),
                         [](const ::testing::TestParamInfo<PanelColourCase>& p) {
                             return p.param.name;
                         });

} // namespace
