// Tests of the stroke fonts: styles, measuring, justification, turning, clipping and erasing.
#include "platform/font.h"
#include "platform/graphics.h"
#include "screen_pictures.h"
#include "test_support.h"
#include <climits>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The bounding box of every pixel that is not the background colour.
struct InkBox {
    // Draws text on the global Screen and compares the pixels it leaves with what TextWidth and
    // TextHeight report. FindInk reduces the screen to an InkBox, DrawAlone clears the screen and
    // draws one text first, and Apply turns a Style into the calls that set it. The text style and
    // the line style are shared state that outlasts a call, so the tests set what they depend on,
    // and FontTest opens the graphics anew before each. The box starts inside out, so the first
    // pixel found sets all four sides.
    int left = ScreenWidth, top = ScreenHeight, right = -1, bottom = -1;
    // `right` stays at -1 until a pixel is found, because a real column is 0 or more.
    bool Empty() const { return right < 0; }
    // Both edges belong to the box, so left = right = 320 is a width of 1. An empty box gives
    // -640, so check Empty() where that matters.
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

// The erasing test fills the screen with another colour and passes it here, so that only the text
// counts as ink.
InkBox FindInk(int background = 0) {
    InkBox box;
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
            if (Screen[y][x] != background) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
        }
    }
    return box;
}

// A text style; a zero divX means the size alone sets the scale.
struct Style {
    // The tables fill these fields by position: {1, 0, 4, 7, 10, 7, 10, 0, 2} is font 1, direction
    // 0, size 4, scaled by 7/10 on both axes, with justification 0 and 2.
    int font, direction, size;
    int mx, dx, my, dy;
    // Across, 0 is left, 1 centre and 2 right; up and down, 0 is bottom, 1 centre and 2 top.
    int justifyH, justifyV;
};

void Apply(const Style& style) {
    // Must come before SetUserCharSize, because setting a style ends any user scale.
    SetTextStyle(style.font, style.direction, style.size);
    if (style.dx != 0) {
        SetUserCharSize(style.mx, style.dx, style.my, style.dy);
    }
    SetTextJustify(style.justifyH, style.justifyV);
}

class FontTest : public ::testing::Test {
  protected:
    void SetUp() override { OpenGraphics(); }

    // Draws the text on a cleared screen and returns the box of its ink.
    static InkBox DrawAlone(int x, int y, const std::string& text) {
        // The drawing stays on the screen afterwards, so callers can also take a picture of it.
        ClearDevice();
        SetColor(15);
        OutTextXY(x, y, text);
        return FindInk();
    }
};

struct EraseCase {
    const char* name;
    Style style;
    std::string text;
    int x, y;
};

// The names become part of the test names and so may hold only letters, digits and underscores.
// The table mixes fonts, directions, scales and justifications, and includes bytes outside ASCII
// letters and a letter scaled far beyond the screen.
const EraseCase EraseCases[] = {
    {"TriplexSize1LeftTop", {1, 0, 1, 0, 0, 0, 0, 0, 2}, "You're in the TOP TEN", 100, 50},
    {"TriplexUserCentre", {1, 0, 4, 7, 10, 7, 10, 1, 1}, "Remaining", 317, 203},
    {"SmallSize8RightBottom", {2, 0, 8, 0, 0, 0, 0, 2, 0}, "Unlimited Time", 600, 300},
    {"SmallWideOddBytes", {2, 0, 5, 3, 2, 1, 1, 1, 1}, "Na\xe9me\x01 7", 320, 400},
    {"VerticalTriplexCentreTop", {1, 1, 4, 0, 0, 0, 0, 1, 2}, "T o p T e n", 40, 240},
    {"VerticalSingleLetter", {1, 1, 9, 0, 0, 0, 0, 1, 1}, "Q", 15, 240},
    {"VerticalSmallLeftBottom", {2, 1, 1, 0, 0, 0, 0, 0, 0}, "Quarrifex ~!@#$%", 200, 470},
    {"VerticalUserRightTop", {1, 1, 4, 1, 3, 5, 2, 2, 2}, "Level 10", 500, 400},
    {"HugeOverTheScreen", {1, 0, 4, 639, 1, 479, 1, 1, 1}, "H", 320, 240},
};

void PrintTo(const EraseCase& c, std::ostream* out) {
    *out << c.name;
}

// FontTest supplies the set-up, and the second base adds the parameter: an erase case paired with
// a background colour.
class FontEraseTest : public FontTest,
                      public ::testing::WithParamInterface<std::tuple<EraseCase, int>> {};

// The game erases text by drawing it again in the background colour, often after other drawing
// changed the line style, so the second drawing must hit exactly the pixels of the first.
TEST_P(FontEraseTest, RedrawInBackgroundRestoresTheScreen) {
    const auto& [c, background] = GetParam();
    // Screen holds one byte per pixel, so this fills every pixel with the background colour.
    std::memset(Screen, background, sizeof Screen);
    Picture before = TakePicture();
    Apply(c.style);
    SetColor(15);
    OutTextXY(c.x, c.y, c.text);
    // Without this the test would also pass if neither drawing touched a pixel.
    ASSERT_FALSE(FindInk(background).Empty());
    // Thickness 3 would widen the second drawing if text followed the line style, and the
    // comparison would then fail.
    SetLineStyle(0, 0xFFFF, 3);
    SetColor(background);
    OutTextXY(c.x, c.y, c.text);
    EXPECT_EQ(TakePicture(), before);
}

// Joins the case and the background into a unique name, such as HugeOverTheScreenOn3.
std::string EraseCaseName(const ::testing::TestParamInfo<FontEraseTest::ParamType>& param) {
    return std::string(std::get<0>(param.param).name) + "On" +
           std::to_string(std::get<1>(param.param));
}

INSTANTIATE_TEST_SUITE_P(Font, FontEraseTest,
                         ::testing::Combine(::testing::ValuesIn(EraseCases),
                                            ::testing::Values(0, 3)),
                         EraseCaseName);

TEST_F(FontTest, WidthAndHeightGrowWithSize) {
    for (int font : {TriplexFont, SmallFont}) {
        SetTextStyle(font, HorizDir, 1);
        int width = TextWidth("Unlimited Time");
        int height = TextHeight("Unlimited Time");
        int smallestHeight = height;
        for (int size = 2; size <= 10; ++size) {
            SetTextStyle(font, HorizDir, size);
            // Each size is compared with the one before it. The width must grow at every step,
            // while the height may stay equal between neighbouring sizes.
            EXPECT_GT(TextWidth("Unlimited Time"), width) << "font " << font << " size " << size;
            EXPECT_GE(TextHeight("Unlimited Time"), height) << "font " << font << " size " << size;
            width = TextWidth("Unlimited Time");
            height = TextHeight("Unlimited Time");
        }
        // Steps that may be equal prove little alone, so size 10 must also be at least six times
        // as high as size 1.
        EXPECT_GE(height, 6 * smallestHeight) << "font " << font;
    }
}

// Each axis of the user scale acts on its own measure only.
TEST_F(FontTest, WidthAndHeightFollowTheirOwnUserScale) {
    SetTextStyle(TriplexFont, HorizDir, 4);
    int nativeWidth = TextWidth("Remaining");
    int nativeHeight = TextHeight("Remaining");
    // Size 4 is the native scale of the font, so a user scale of 1/1 must give the same measures.
    SetUserCharSize(1, 1, 1, 1);
    EXPECT_EQ(TextWidth("Remaining"), nativeWidth);
    EXPECT_EQ(TextHeight("Remaining"), nativeHeight);
    for (int m = 2; m <= 5; ++m) {
        SetUserCharSize(m, 1, 1, 1);
        // The bound is one multiple lower to allow for rounding: at m = 5 the width must exceed 4
        // native widths.
        EXPECT_GT(TextWidth("Remaining"), (m - 1) * nativeWidth) << m;
        EXPECT_EQ(TextHeight("Remaining"), nativeHeight) << m;
        SetUserCharSize(1, 1, m, 1);
        EXPECT_EQ(TextWidth("Remaining"), nativeWidth) << m;
        EXPECT_GT(TextHeight("Remaining"), (m - 1) * nativeHeight) << m;
    }
}

struct KnownWidth {
    Style style;
    std::string text;
    // In pixels; the test accepts 2 either way.
    int width;
};

// Widths the screen layout was planned around.
const KnownWidth KnownWidths[] = {
    {{1, 0, 4, 7, 10, 7, 10, 0, 2}, "Remaining", 103},
    {{1, 0, 4, 0, 0, 0, 0, 0, 2}, "T o p T e n", 162},
    {{2, 0, 8, 0, 0, 0, 0, 0, 2}, "Unlimited Time", 174},
    {{1, 0, 1, 0, 0, 0, 0, 0, 2}, "You're in the TOP TEN", 190},
};

// The drawing must use the scale the measure reports, so the ink fills the measured width.
TEST_F(FontTest, KnownTextsHaveTheirPlannedWidthAndInkFillsIt) {
    for (const KnownWidth& k : KnownWidths) {
        Apply(k.style);
        int width = TextWidth(k.text);
        EXPECT_NEAR(width, k.width, 2) << k.text;
        InkBox ink = DrawAlone(20, 100, k.text);
        EXPECT_GE(ink.left, 20) << k.text;
        EXPECT_LE(ink.right, 20 + width) << k.text;
        // The blank margins of the outer letters may take up to a tenth: a measured width of 103
        // needs at least 92 pixels of ink.
        EXPECT_GE(ink.Width(), width * 9 / 10) << k.text;
    }
}

// Styles whose two axes differ show a drawing that scales one axis by the other's factor.
const Style CapitalStyles[] = {
    {TriplexFont, HorizDir, 1, 0, 0, 0, 0, 0, 2}, {TriplexFont, HorizDir, 10, 0, 0, 0, 0, 0, 2},
    {SmallFont, HorizDir, 1, 0, 0, 0, 0, 0, 2},   {SmallFont, HorizDir, 10, 0, 0, 0, 0, 0, 2},
    {TriplexFont, HorizDir, 4, 1, 3, 5, 2, 0, 2}, {SmallFont, HorizDir, 4, 7, 2, 2, 3, 0, 2},
    {TriplexFont, VertDir, 4, 5, 2, 1, 3, 0, 2},
};

// No capital reaches above or below the others (Q's tail included): the title's sweep and the
// centring of every caption work from this box.
TEST_F(FontTest, TextHeightIsTheDrawnHeightOfEveryCapital) {
    for (const Style& style : CapitalStyles) {
        Apply(style);
        // Starts inside out like any new InkBox, so the first letter replaces all four sides.
        InkBox all;
        for (char c = 'A'; c <= 'Z'; ++c) {
            // Every letter is drawn at the same anchor; otherwise the boxes could not be joined
            // into one.
            InkBox ink = DrawAlone(320, 240, std::string(1, c));
            all = {std::min(all.left, ink.left), std::min(all.top, ink.top),
                   std::max(all.right, ink.right), std::max(all.bottom, ink.bottom)};
        }
        // Upright text has its letter height along x, so the width of the box is the measure to
        // compare.
        int across = style.direction == VertDir ? all.Width() : all.Height();
        // TextHeight is the distance from the top row to the baseline row, while the box counts
        // both rows, hence the 1.
        EXPECT_EQ(across, TextHeight("Q") + 1)
            << "font " << style.font << " size " << style.size << " user " << style.mx << "/"
            << style.dx << " " << style.my << "/" << style.dy;
    }
}

// Ink extents in the text's own frame: along in reading direction, across toward the letters'
// feet, both relative to the anchor.
struct TextFrameInk {
    int alongMin, alongMax, acrossMin, acrossMax;
};

// Upright text runs toward smaller y, so distances along it are y minus the row. With y = 240, ink
// in rows 200 to 238 lies 2 to 40 along. The letters' feet point right, so across grows with x.
TextFrameInk InTextFrame(const InkBox& ink, int x, int y, int direction) {
    if (direction == VertDir) {
        return {y - ink.bottom, y - ink.top, ink.left - x, ink.right - x};
    }
    return {ink.left - x, ink.right - x, ink.top - y, ink.bottom - y};
}

// Justification works the same way in both directions, in the text's own frame.
TEST_F(FontTest, JustificationPlacesTheTextAroundThePoint) {
    const int x = 320, y = 240;
    for (int direction : {HorizDir, VertDir}) {
        for (int h : {LeftText, CenterText, RightText}) {
            for (int v : {BottomText, CenterText, TopText}) {
                SCOPED_TRACE(testing::Message()
                             << "direction " << direction << " h " << h << " v " << v);
                Apply({TriplexFont, direction, 4, 0, 0, 0, 0, h, v});
                int height = TextHeight("HH");
                TextFrameInk ink = InTextFrame(DrawAlone(x, y, "HH"), x, y, direction);
                // A capital H stands exactly on the baseline and reaches the capital height.
                int baseline = v == BottomText ? 0 : v == TopText ? height : height - height / 2;
                // Centring an odd height puts the extra pixel on the side of the feet: with a
                // height of 31 the baseline is at 31 - 15 = 16 and the top at -15.
                EXPECT_EQ(ink.acrossMax, baseline);
                EXPECT_EQ(ink.acrossMin, baseline - height);
                // The letters' side bearings leave a pixel or two at each end.
                if (h == LeftText) {
                    EXPECT_GE(ink.alongMin, 0);
                    EXPECT_LE(ink.alongMin, 3);
                } else if (h == RightText) {
                    EXPECT_LE(ink.alongMax, 0);
                    EXPECT_GE(ink.alongMax, -3);
                } else {
                    // Centred ink reaches equally far both ways, so the two ends nearly cancel:
                    // -20 and 21 add up to 1.
                    EXPECT_NEAR(ink.alongMin + ink.alongMax, 0, 2);
                }
            }
        }
    }
}

TEST_F(FontTest, VerticalTextReadsUpward) {
    Apply({TriplexFont, VertDir, 4, 0, 0, 0, 0, LeftText, BottomText});
    // Both strings have six characters and the same anchor, so only the place of the H in the line
    // differs.
    InkBox first = DrawAlone(300, 400, "H     ");
    InkBox last = DrawAlone(300, 400, "     H");
    // Rows count downward, so the later letter stands higher when its lowest row is above the top
    // row of the first.
    EXPECT_LT(last.bottom, first.top);
    EXPECT_EQ(last.left, first.left);
}

// The vertical text is the horizontal one turned, at the same scale along and across.
TEST_F(FontTest, VerticalTextIsTheHorizontalTextTurned) {
    for (const Style& scale :
         {Style{TriplexFont, 0, 4, 0, 0, 0, 0, 0, 2}, Style{SmallFont, 0, 4, 3, 1, 5, 2, 0, 2}}) {
        Apply(scale);
        InkBox flat = DrawAlone(10, 100, "Reading upward");
        // Only the direction differs between the two styles, so the user scale of the second case
        // applies to both drawings.
        Style vertical = scale;
        vertical.direction = VertDir;
        Apply(vertical);
        InkBox turned = DrawAlone(100, 470, "Reading upward");
        // Makes sure the text was really turned before its sides are compared with the swapped
        // sides of the flat one.
        EXPECT_GT(turned.Height(), 3 * turned.Width());
        EXPECT_EQ(turned.Height(), flat.Width());
        EXPECT_EQ(turned.Width(), flat.Height());
    }
}

struct StyleArguments {
    int font, direction, size;
    int expectedFont, expectedDirection, expectedSize;
};

// Sizes below 1 become 1 and sizes above 10 become 10; the unknown fonts 0 and 3 become
// TriplexFont.
const StyleArguments StyleArgumentCases[] = {
    {SmallFont, VertDir, 0, SmallFont, VertDir, 1},
    {SmallFont, HorizDir, -7, SmallFont, HorizDir, 1},
    {TriplexFont, HorizDir, 11, TriplexFont, HorizDir, 10},
    {0, HorizDir, 5, TriplexFont, HorizDir, 5},
    {3, VertDir, 5, TriplexFont, VertDir, 5},
};

TEST_F(FontTest, SetTextStyleBringsArgumentsIntoRange) {
    for (const StyleArguments& c : StyleArgumentCases) {
        // The valid style is set first only to measure the width that the raw arguments must then
        // reproduce.
        SetTextStyle(c.expectedFont, c.expectedDirection, c.expectedSize);
        int width = TextWidth("Quarrifex");
        SetTextStyle(c.font, c.direction, c.size);
        EXPECT_EQ(Text.font, c.expectedFont) << c.font << " " << c.size;
        EXPECT_EQ(Text.direction, c.expectedDirection) << c.font << " " << c.size;
        EXPECT_EQ(Text.size, c.expectedSize) << c.font << " " << c.size;
        EXPECT_EQ(TextWidth("Quarrifex"), width) << c.font << " " << c.size;
    }
}

TEST_F(FontTest, SetTextStyleEndsTheUserScale) {
    SetTextStyle(SmallFont, HorizDir, 6);
    int width = TextWidth("Quarrifex");
    int height = TextHeight("Quarrifex");
    SetUserCharSize(3, 1, 2, 1);
    // The same style as before, set again: a scale of 3/1 and 2/1 left in force would show in both
    // measures.
    SetTextStyle(SmallFont, HorizDir, 6);
    EXPECT_EQ(TextWidth("Quarrifex"), width);
    EXPECT_EQ(TextHeight("Quarrifex"), height);
}

struct UserSize {
    int mx, dx, my, dy;
};

// Each row breaks one limit: x values end at 639, y values at 479, no value may be negative, and a
// divisor may not be 0.
const UserSize RefusedUserSizes[] = {
    {640, 1, 1, 1}, {1, 640, 1, 1}, {1, 1, 480, 1}, {1, 1, 1, 480}, {1, 0, 1, 1},
    {1, 1, 1, 0},   {-1, 1, 1, 1},  {1, -1, 1, 1},  {1, 1, -1, 1},  {1, 1, 1, -1},
};

TEST_F(FontTest, RefusedUserSizeChangesNothing) {
    SetTextStyle(TriplexFont, HorizDir, 4);
    // A scale other than 1/1, and different on each axis, so that a reset or a swap of the axes
    // shows as well as an accepted value.
    SetUserCharSize(2, 1, 3, 1);
    const TextState before = Text;
    int width = TextWidth("Quarrifex");
    int height = TextHeight("Quarrifex");
    for (const UserSize& u : RefusedUserSizes) {
        SetUserCharSize(u.mx, u.dx, u.my, u.dy);
        SCOPED_TRACE(testing::Message() << u.mx << "/" << u.dx << " " << u.my << "/" << u.dy);
        EXPECT_EQ(Text.multX, before.multX);
        EXPECT_EQ(Text.divX, before.divX);
        EXPECT_EQ(Text.multY, before.multY);
        EXPECT_EQ(Text.divY, before.divY);
        EXPECT_EQ(TextWidth("Quarrifex"), width);
        EXPECT_EQ(TextHeight("Quarrifex"), height);
    }
}

TEST_F(FontTest, LargestUserSizeIsAccepted) {
    SetTextStyle(TriplexFont, HorizDir, 4);
    int width = TextWidth("Q");
    int height = TextHeight("Q");
    SetUserCharSize(639, 1, 479, 1);
    // The bound is below 639 because the native width is itself rounded, and that error is
    // multiplied too.
    EXPECT_GT(TextWidth("Q"), 600 * width);
    EXPECT_GT(TextHeight("Q"), 450 * height);
    SetUserCharSize(1, 639, 1, 479);
    // At the smallest scale the width rounds down to 0 while the height is still 1, unlike the
    // zero scale below, where both are 0.
    EXPECT_EQ(TextWidth("Q"), 0);
    EXPECT_EQ(TextHeight("Q"), 1);
}

// The game writes a credit line at scale zero above the screen; it must not show.
TEST_F(FontTest, ZeroUserScaleCollapsesToTheAnchor) {
    SetTextStyle(TriplexFont, HorizDir, 4);
    SetUserCharSize(0, 1, 0, 1);
    EXPECT_EQ(TextWidth("Designed by"), 0);
    EXPECT_EQ(TextHeight("Designed by"), 0);
    for (int v : {BottomText, CenterText, TopText}) {
        SetTextJustify(CenterText, v);
        EXPECT_TRUE(DrawAlone(320, -30, "Designed by").Empty());
        InkBox ink = DrawAlone(320, 240, "Designed by");
        // Collapsed text may show nothing or a single pixel; if there is ink, it must be exactly
        // the anchor.
        if (!ink.Empty()) {
            EXPECT_EQ(ink.left, 320);
            EXPECT_EQ(ink.right, 320);
            EXPECT_EQ(ink.top, 240);
            EXPECT_EQ(ink.bottom, 240);
        }
    }
}

TEST_F(FontTest, ResetTextStateRestoresTheDefaults) {
    SetTextStyle(TriplexFont, HorizDir, 1);
    int width = TextWidth("Quarrifex");
    int height = TextHeight("Quarrifex");
    // Moves every setting away from its default, the user scale included, so that a setting the
    // reset misses is noticed.
    Apply({SmallFont, VertDir, 9, 5, 2, 7, 3, RightText, BottomText});
    ResetTextState();
    EXPECT_EQ(Text.font, TriplexFont);
    EXPECT_EQ(Text.direction, HorizDir);
    EXPECT_EQ(Text.size, 1);
    EXPECT_EQ(Text.justifyH, LeftText);
    EXPECT_EQ(Text.justifyV, TopText);
    EXPECT_EQ(TextWidth("Quarrifex"), width);
    EXPECT_EQ(TextHeight("Quarrifex"), height);
}

// Typed names may hold any byte; those outside the font keep a space's room and show nothing.
TEST_F(FontTest, BytesOutsideTheFontDrawAsSpaces) {
    SetTextStyle(TriplexFont, HorizDir, 4);
    InkBox spaced = DrawAlone(100, 100, "A B");
    Picture expected = TakePicture();
    // Includes the bytes next to the printable range: 0x1F just below the space, and 0x80 just
    // above ASCII.
    for (char c : {'\0', '\x01', '\x1f', '\x80', '\xc4', '\xff'}) {
        // Built by appending the character, because a zero byte inside a literal would end the
        // text when it is converted.
        std::string text = std::string("A") + c + "B";
        EXPECT_EQ(TextWidth(text), TextWidth("A B")) << static_cast<int>(c);
        DrawAlone(100, 100, text);
        EXPECT_EQ(TakePicture(), expected) << static_cast<int>(c);
    }
    // Two blank screens would also compare equal, so the reference must hold some ink.
    EXPECT_FALSE(spaced.Empty());
}

TEST_F(FontTest, StrokesAreThinWhateverTheLineStyle) {
    SetTextStyle(TriplexFont, HorizDir, 4);
    DrawAlone(100, 100, "Quarrifex");
    Picture thin = TakePicture();
    SetLineStyle(0, 0xFFFF, 3);
    DrawAlone(100, 100, "Quarrifex");
    EXPECT_EQ(TakePicture(), thin);
    // Text draws thin strokes but must leave the caller's thickness in force for the lines drawn
    // after it.
    EXPECT_EQ(Drawing.thickness, 3);
}

struct Shift {
    int dx, dy;
};

// Shifts that push the text over each edge of the screen, and over two at once.
const Shift EdgeShifts[] = {{-330, 0}, {310, 0}, {0, -250}, {0, 230}, {-330, -250}, {310, 230}};

// Text is translated exactly, so what stays on the screen must match the unclipped drawing, and
// nothing may wrap round to the other side.
TEST_F(FontTest, TextOverTheEdgeDrawsOnlyItsVisiblePart) {
    for (int direction : {HorizDir, VertDir}) {
        Apply({TriplexFont, direction, 7, 0, 0, 0, 0, CenterText, CenterText});
        // The reference has to fit on the screen, because whatever it lost at an edge would be
        // expected blank below. Upright text has only 480 pixels to run in, hence the shorter
        // word.
        DrawAlone(320, 240, direction == HorizDir ? "Quarrifex" : "Quarri");
        Picture whole = TakePicture();
        for (const Shift& s : EdgeShifts) {
            DrawAlone(320 + s.dx, 240 + s.dy, direction == HorizDir ? "Quarrifex" : "Quarri");
            int mismatches = 0;
            for (int y = 0; y < ScreenHeight; ++y) {
                for (int x = 0; x < ScreenWidth; ++x) {
                    // Finds where this pixel was in the reference. With dx = 310, column 400 comes
                    // from column 90, while column 100 would come from -210, so it must be blank;
                    // ink there has wrapped round.
                    int sx = x - s.dx, sy = y - s.dy;
                    bool inWhole = sx >= 0 && sx < ScreenWidth && sy >= 0 && sy < ScreenHeight;
                    int expected = inWhole ? whole[sy * ScreenWidth + sx] : 0;
                    // Counts the differing pixels, so a wrong drawing gives one failure instead of
                    // up to 307200.
                    mismatches += Screen[y][x] != expected;
                }
            }
            EXPECT_EQ(mismatches, 0)
                << "direction " << direction << " shift " << s.dx << "," << s.dy;
            // Each shift must leave part of the text visible, or the comparison would only match
            // blank against blank.
            EXPECT_FALSE(FindInk().Empty());
        }
    }
}

struct Anchor {
    int x, y;
};

// At INT_MIN and INT_MAX, adding even a small offset in the wrong direction overflows an int. Some
// anchors keep one coordinate on the screen, so that each axis must reject the text by itself.
const Anchor FarAnchors[] = {
    {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, 240},  {320, INT_MAX},
    {INT_MAX, INT_MIN}, {-1000000, 240},    {320, -1000000}, {1000000, 1000000},
};

TEST_F(FontTest, TextFarOffTheScreenDrawsNothing) {
    // Between them the styles use both directions and all three justifications across, so the text
    // extends from its anchor toward different sides.
    const Style styles[] = {{TriplexFont, HorizDir, 10, 0, 0, 0, 0, CenterText, CenterText},
                            {SmallFont, VertDir, 10, 0, 0, 0, 0, RightText, BottomText},
                            {TriplexFont, VertDir, 4, 6, 1, 9, 1, LeftText, TopText}};
    for (const Style& style : styles) {
        Apply(style);
        for (const Anchor& a : FarAnchors) {
            EXPECT_TRUE(DrawAlone(a.x, a.y, "Quarrifex Top Ten").Empty()) << a.x << "," << a.y;
        }
    }
}

} // namespace
