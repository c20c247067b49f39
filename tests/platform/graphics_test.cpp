// Pixel tests of the drawing primitives: lines, rectangles, fills, ellipses, pictures, palette.
#include "platform/errors.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "screen_pictures.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

using Pixel = std::pair<int, int>;
using PixelSet = std::set<Pixel>;

// Each test gets a fresh instance, and gtest runs SetUp before its body, so a test may draw and
// read the screen at once. The aliases below share this one fixture but give TEST_F different
// suite names, which lets a filter such as GraphicsLine.* pick out one group of primitives.
class GraphicsScreen : public ::testing::Test {
  protected:
    void SetUp() override { OpenGraphics(); }
};

using GraphicsLine = GraphicsScreen;
using GraphicsRectangle = GraphicsScreen;
using GraphicsFloodFill = GraphicsScreen;
using GraphicsEllipse = GraphicsScreen;
using GraphicsImage = GraphicsScreen;
using GraphicsPalette = GraphicsScreen;
using GraphicsState = GraphicsScreen;

// A pixel counts as lit when its palette index is not 0, whatever the colour, so anything drawn in
// colour 0 looks the same as background here. Tests that care about the exact colour read Screen
// or GetPixel as well. Pixels are stored as (x, y) although Screen is indexed [y][x].
PixelSet LitPixels() {
    PixelSet lit;
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
            if (Screen[y][x] != 0) {
                lit.insert({x, y});
            }
        }
    }
    return lit;
}

// Builds the expected counterpart of LitPixels from a rule. The rule is asked only about
// coordinates on the screen, so it need not bound itself: y == 3 yields the full row of
// ScreenWidth pixels, and a rule that matches only off-screen points yields an empty set.
PixelSet PixelsWhere(const std::function<bool(int, int)>& lit) {
    PixelSet pixels;
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
            if (lit(x, y)) {
                pixels.insert({x, y});
            }
        }
    }
    return pixels;
}

// The result may hold negative coordinates or ones past the screen edge. Pass it through
// OnScreenOnly before comparing it with LitPixels, which can report only pixels on the screen.
PixelSet Shifted(const PixelSet& pixels, int dx, int dy) {
    PixelSet moved;
    for (auto [x, y] : pixels) {
        moved.insert({x + dx, y + dy});
    }
    return moved;
}

PixelSet OnScreenOnly(const PixelSet& pixels) {
    PixelSet visible;
    for (auto [x, y] : pixels) {
        if (x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight) {
            visible.insert({x, y});
        }
    }
    return visible;
}

// Clears first, so the result belongs to this line alone. It uses whatever colour and line style
// are current: callers set the thickness beforehand and rely on ClearDevice leaving it in place,
// and the colour must not be 0 or the set comes back empty.
PixelSet DrawnLine(int x1, int y1, int x2, int y2) {
    ClearDevice();
    Line(x1, y1, x2, y2);
    return LitPixels();
}

// A close-dot pixel: dots at x mod 4 = 0 on rows y mod 4 = 0, and x mod 4 = 2 on y mod 4 = 2.
bool CloseDotAt(int x, int y) {
    // The pattern repeats every 4 pixels both ways with 2 dots in each 16 pixels. For example
    // (322, 234) is a dot, as both remainders are 2, while (321, 233) has remainders 1 and 1 and
    // is not. Coordinates must not be negative, because % would then give negative remainders.
    return (x % 4 == 0 && y % 4 == 0) || (x % 4 == 2 && y % 4 == 2);
}

// --- Lines -------------------------------------------------------------------------------------

// Line(0, 0, 5, 2) has no rounding ties, so every correct Bresenham line draws exactly these.
const PixelSet ShallowLine = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}};

// One of the eight ways to mirror or swap the axes, held as a 2 by 2 matrix of 0, 1 and -1, so
// that a single list of expected pixels serves for every direction.
struct Octant {
    const char* name;
    int xx, xy, yx, yy; // (x, y) -> (xx * x + xy * y, yx * x + yy * y)
};

// Maps ShallowLine through each matrix and compares it with the line drawn between the mapped end
// points. For "south-west, steep" the matrix turns (x, y) into (-y, x), so the end (5, 2) lands at
// (98, 105). Mapping the pixels is valid only because the line has no ties: a tie could properly
// round either way after mirroring.
TEST_F(GraphicsLine, DrawsTheSamePixelsInEveryOctantAndBothDirections) {
    const Octant octants[] = {
        {"east, shallow", 1, 0, 0, 1}, {"west, shallow", -1, 0, 0, 1},
        {"east, rising", 1, 0, 0, -1}, {"west, rising", -1, 0, 0, -1},
        {"south, steep", 0, 1, 1, 0},  {"south-west, steep", 0, -1, 1, 0},
        {"north, steep", 0, 1, -1, 0}, {"north-west, steep", 0, -1, -1, 0},
    };
    // The origin lies well inside the screen, since the mapped lines reach up to 5 pixels to every
    // side of it and none of them may be clipped.
    const int ox = 100, oy = 100;
    for (const Octant& o : octants) {
        SCOPED_TRACE(o.name);
        auto place = [&](int x, int y) {
            return Pixel{ox + o.xx * x + o.xy * y, oy + o.yx * x + o.yy * y};
        };
        PixelSet expected;
        for (auto [x, y] : ShallowLine) {
            expected.insert(place(x, y));
        }
        const Pixel from = place(0, 0), to = place(5, 2);
        EXPECT_EQ(DrawnLine(from.first, from.second, to.first, to.second), expected);
        EXPECT_EQ(DrawnLine(to.first, to.second, from.first, from.second), expected);
    }
}

// One pixel per step along the major axis, each step moving at most one pixel across and only
// toward the far end, both end points lit, and the same pixels whichever end the line starts from.
TEST_F(GraphicsLine, IsAnUnbrokenOnePixelPathBetweenItsEndPoints) {
    // A small generator with a fixed seed gives the same lines on every run, so a failure can be
    // repeated. The unsigned arithmetic wraps by definition, and the shift drops the low bits,
    // which repeat with short periods in a generator of this kind.
    std::uint32_t state = 12345;
    auto next = [&](int bound) {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(bound));
    };
    // The hand-picked lines cover cases that random ones may miss: exact ties (from 0,0 to 4,2 the
    // height at x = 1 is 0.5), a single point, both long lines between opposite screen corners,
    // and an exact 45 degree line.
    std::vector<std::array<int, 4>> lines = {{0, 0, 4, 2},     {0, 0, 2, 4},     {7, 7, 7, 7},
                                             {0, 0, 639, 479}, {639, 0, 0, 479}, {3, 9, 9, 3}};
    for (int i = 0; i < 200; ++i) {
        // The elements of a braced list are evaluated from left to right, so the four calls to
        // next take their numbers in a fixed order.
        lines.push_back(
            {next(ScreenWidth), next(ScreenHeight), next(ScreenWidth), next(ScreenHeight)});
    }
    for (auto [x1, y1, x2, y2] : lines) {
        SCOPED_TRACE(testing::Message() << x1 << "," << y1 << " - " << x2 << "," << y2);
        const PixelSet pixels = DrawnLine(x1, y1, x2, y2);
        // When both distances are equal the line counts as x-major; a 45 degree line passes the
        // checks below along either axis. The pixel count is the longer distance plus one for the
        // starting point: 0,0 to 4,2 must light max(4, 2) + 1 = 5 pixels.
        const bool xMajor = std::abs(x2 - x1) >= std::abs(y2 - y1);
        const int steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1)) + 1;
        ASSERT_EQ(pixels.size(), static_cast<std::size_t>(steps));
        EXPECT_TRUE(pixels.count({x1, y1}));
        EXPECT_TRUE(pixels.count({x2, y2}));
        // Keyed by the coordinate along the major axis. Two pixels at the same step would
        // overwrite each other, so the size check that follows proves there is only one pixel per
        // step. The map also sorts the pixels into walking order for the loop below.
        std::map<int, int> acrossAt;
        for (auto [x, y] : pixels) {
            acrossAt[xMajor ? x : y] = xMajor ? y : x;
        }
        ASSERT_EQ(acrossAt.size(), pixels.size());
        const int start = acrossAt.begin()->second, end = acrossAt.rbegin()->second;
        const int toward = end > start ? 1 : end < start ? -1 : 0;
        for (auto step = std::next(acrossAt.begin()); step != acrossAt.end(); ++step) {
            const int move = step->second - std::prev(step)->second;
            EXPECT_TRUE(move == 0 || move == toward) << "at " << step->first;
        }
        // Ties are where the two directions would differ if rounding depended on the starting end,
        // so drawing backwards must give the identical set.
        EXPECT_EQ(DrawnLine(x2, y2, x1, y1), pixels);
    }
}

// A line moved partly or wholly off the screen keeps exactly the pixels of the unclipped line
// that remain on it: clipping must not shift where the line steps.
TEST_F(GraphicsLine, ClippingKeepsExactlyThePixelsThatRemainOnScreen) {
    // Each shape is an offset from start to end and is combined with every start below. The starts
    // put the line across each edge, over corners, or wholly outside: from (100, 1000) and (-400,
    // -400) no shape reaches the screen, so the expected set is empty.
    const std::array<int, 2> shapes[] = {{300, 7}, {7, 300}, {-250, 93}, {149, -150},
                                         {0, 200}, {200, 0}, {-31, -400}};
    const std::array<int, 2> starts[] = {{-100, 60},  {-299, 200}, {600, 40},    {620, 300},
                                         {50, -120},  {300, -299}, {100, 420},   {400, 470},
                                         {-20, -20},  {630, 470},  {-400, -400}, {700, 100},
                                         {100, 1000}, {639, 479},  {0, 0}};
    for (auto [dx, dy] : shapes) {
        // The reference line must lie wholly on the screen, or pixels would be missing from the
        // expectation. A negative offset therefore starts far to the right or low down: dy = -400
        // runs from 420 to 20. Keep this in mind when adding larger shapes.
        const int refX = dx < 0 ? 320 : 10, refY = dy < 0 ? 420 : 10;
        const PixelSet reference = DrawnLine(refX, refY, refX + dx, refY + dy);
        for (auto [sx, sy] : starts) {
            SCOPED_TRACE(testing::Message()
                         << "shape " << dx << "," << dy << " from " << sx << "," << sy);
            // Which pixels a line lights depends only on its offset, so moving the reference gives
            // the unclipped line. Shape 300,7 from -100,60 is the reference 10,10 to 310,17 moved
            // by (-110, 50); only its columns 0 to 200 remain.
            const PixelSet expected = OnScreenOnly(Shifted(reference, sx - refX, sy - refY));
            EXPECT_EQ(DrawnLine(sx, sy, sx + dx, sy + dy), expected);
        }
    }
}

// Gives the expected pixels as a rule in screen coordinates, because the full line has billions of
// pixels and could not be listed or shifted from a reference.
struct ExtremeLine {
    const char* name;
    int x1, y1, x2, y2, thickness;
    std::function<bool(int, int)> lit;
};

// The whole int range must be drawn in bounded time and still at the right place: a line from
// INT_MIN to INT_MAX crosses the screen half-way along, where its exact height is just above 2.5.
TEST_F(GraphicsLine, ExtremeEndPointsAreClippedExactlyAndQuickly) {
    // INT_MAX - INT_MIN is 4294967295, which does not fit in an int, so these lines need wider
    // arithmetic. Across the screen the shallow line rises by less than a millionth of a pixel and
    // stays on row 3. The anti diagonal has x + y = INT_MIN + INT_MAX = -1 and misses the corner
    // by one pixel. The last case sits at INT_MAX, where the outer neighbour of a thick line is
    // itself beyond int.
    const ExtremeLine cases[] = {
        {"full int width, shallow", INT_MIN, 0, INT_MAX, 5, 1, [](int, int y) { return y == 3; }},
        {"same, drawn backwards", INT_MAX, 5, INT_MIN, 0, 1, [](int, int y) { return y == 3; }},
        {"same, thick", INT_MIN, 0, INT_MAX, 5, 3, [](int, int y) { return y >= 2 && y <= 4; }},
        {"full int height, steep", 0, INT_MIN, 5, INT_MAX, 1, [](int x, int) { return x == 3; }},
        {"main diagonal", INT_MIN, INT_MIN, INT_MAX, INT_MAX, 1,
         [](int x, int y) { return x == y; }},
        {"anti diagonal, passing above the screen", INT_MIN, INT_MAX, INT_MAX, INT_MIN, 1,
         [](int x, int y) { return x + y == -1; }},
        {"bottom row", INT_MIN, 479, INT_MAX, 479, 1, [](int, int y) { return y == 479; }},
        {"just below the screen", INT_MIN, 480, INT_MAX, 480, 1, [](int, int) { return false; }},
        {"thick, just below the screen", INT_MIN, 480, INT_MAX, 480, 3,
         [](int, int y) { return y == 479; }},
        {"left of the screen", -1, INT_MIN, -1, INT_MAX, 1, [](int, int) { return false; }},
        {"far corner to far corner", INT_MAX, INT_MAX, INT_MAX, INT_MIN, 3,
         [](int, int) { return false; }},
    };
    for (const ExtremeLine& c : cases) {
        SCOPED_TRACE(c.name);
        // The thickness of the previous case is still in force, so each case sets its own, thin
        // ones included.
        SetLineStyle(0, 0, c.thickness);
        EXPECT_EQ(DrawnLine(c.x1, c.y1, c.x2, c.y2), PixelsWhere(c.lit));
    }
}

// A thick line is the thin one plus a copy on either side, displaced along the minor axis: one row
// up and down for x-major lines, one column left and right for y-major ones. The diagonal and the
// single point have equal distances and count as x-major, so they grow vertically.
TEST_F(GraphicsLine, ThickLinesAddTheNeighboursAcrossTheLine) {
    struct Case {
        const char* name;
        int x1, y1, x2, y2;
        int acrossX, acrossY;
    };
    const Case cases[] = {
        {"horizontal", 10, 100, 40, 100, 0, 1}, {"vertical", 50, 10, 50, 60, 1, 0},
        {"shallow", 10, 10, 60, 30, 0, 1},      {"steep", 200, 10, 180, 90, 1, 0},
        {"diagonal", 300, 300, 340, 340, 0, 1}, {"single point", 5, 5, 5, 5, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case left the thickness at 3, so it has to go back to 1 before the thin
        // reference is drawn.
        SetLineStyle(0, 0, 1);
        const PixelSet thin = DrawnLine(c.x1, c.y1, c.x2, c.y2);
        PixelSet expected = thin;
        // The merges take over the pixels of temporary sets. A thin line has one pixel per step,
        // so the three copies do not overlap and the expected set has three times the thin line's
        // size.
        expected.merge(Shifted(thin, c.acrossX, c.acrossY));
        expected.merge(Shifted(thin, -c.acrossX, -c.acrossY));
        SetLineStyle(0, 0, 3);
        EXPECT_EQ(DrawnLine(c.x1, c.y1, c.x2, c.y2), expected);
    }
}

// Columns 10 to 20 make 11 pixels, both ends included; a thick line would light 33. Only the exact
// value 3 selects thick lines, so neither 2, 4 nor -3 may do so.
TEST_F(GraphicsLine, ThicknessOtherThanThreeDrawsThinLines) {
    for (int thickness : {0, 1, 2, 4, -3, INT_MAX}) {
        SetLineStyle(0, 0, thickness);
        EXPECT_EQ(DrawnLine(10, 10, 20, 10).size(), 11u) << thickness;
    }
}

TEST_F(GraphicsLine, DrawsInTheCurrentColourKeptToSixteenColours) {
    // Only the low four bits of the colour count: 28 is drawn as 12.
    SetColor(12 + 16);
    Line(0, 0, 3, 0);
    EXPECT_EQ(GetPixel(0, 0), 12);
    EXPECT_EQ(GetPixel(3, 0), 12);
}

// --- Rectangles --------------------------------------------------------------------------------

TEST_F(GraphicsRectangle, OutlinesTheBoxWithItsCornersWhicheverCornersAreGiven) {
    // Both corners belong to the box, which is 21 by 21 pixels; taking away the 19 by 19 inside
    // leaves an outline of 80 pixels.
    const PixelSet expected = PixelsWhere([](int x, int y) {
        const bool inBox = x >= 10 && x <= 30 && y >= 20 && y <= 40;
        return inBox && (x == 10 || x == 30 || y == 20 || y == 40);
    });
    const std::array<int, 4> orders[] = {
        {10, 20, 30, 40}, {30, 40, 10, 20}, {30, 20, 10, 40}, {10, 40, 30, 20}};
    for (auto [x1, y1, x2, y2] : orders) {
        ClearDevice();
        Rectangle(x1, y1, x2, y2);
        EXPECT_EQ(LitPixels(), expected) << x1 << "," << y1 << "," << x2 << "," << y2;
    }
}

TEST_F(GraphicsRectangle, ThickOutlineIsThreePixelsWideWithoutTheOuterCorners) {
    SetLineStyle(0, 0, 3);
    Rectangle(10, 20, 30, 40);
    // Each side is a thick line from corner to corner. The top side covers x 10 to 30 on rows 19
    // to 21, and the left side covers y 20 to 40 on columns 9 to 11. Neither reaches (9, 19), so
    // the four outermost corner pixels stay black.
    const PixelSet expected = PixelsWhere([](int x, int y) {
        const bool outer = x >= 9 && x <= 31 && y >= 19 && y <= 41;
        const bool inner = x >= 12 && x <= 28 && y >= 22 && y <= 38;
        const bool outerCorner = (x == 9 || x == 31) && (y == 19 || y == 41);
        return outer && !inner && !outerCorner;
    });
    EXPECT_EQ(LitPixels(), expected);
}

TEST_F(GraphicsRectangle, IsClippedAtEveryEdge) {
    struct Case {
        const char* name;
        int x1, y1, x2, y2;
        std::function<bool(int, int)> lit;
    };
    // Sides off the screen must vanish instead of being pushed to the nearest edge. The box around
    // the screen lies one pixel outside on every side, so moving its corners onto the screen would
    // show up as a frame. The rules for the corner cases name only the two sides that remain
    // visible.
    const Case cases[] = {
        {"whole screen", 0, 0, 639, 479,
         [](int x, int y) { return x == 0 || x == 639 || y == 0 || y == 479; }},
        {"over the top left corner", -5, -5, 10, 10,
         [](int x, int y) { return (x == 10 && y <= 10) || (y == 10 && x <= 10); }},
        {"over the bottom right corner", 630, 470, 700, 500,
         [](int x, int y) { return (x == 630 && y >= 470) || (y == 470 && x >= 630); }},
        {"around the screen", -1, -1, 640, 480, [](int, int) { return false; }},
        {"around the int range", INT_MIN, INT_MIN, INT_MAX, INT_MAX,
         [](int, int) { return false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearDevice();
        Rectangle(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(LitPixels(), PixelsWhere(c.lit));
    }
}

// --- Flood fill --------------------------------------------------------------------------------

void Box(int color, int x1, int y1, int x2, int y2) {
    // The drawing colour stays set after the call. The fills are not affected by it: they take
    // their colour from SetFillStyle and their border from the argument of FloodFill.
    SetColor(color);
    Rectangle(x1, y1, x2, y2);
}

// The box's own outline does not count as inside: for the box 100 to 200 the columns 101 to 199
// qualify. This is the area a fill bounded by the outline should cover.
bool Inside(int x, int y, int x1, int y1, int x2, int y2) {
    return x > x1 && x < x2 && y > y1 && y < y2;
}

TEST_F(GraphicsFloodFill, FillsTheBoundedAreaAndNothingElse) {
    Box(7, 100, 100, 200, 150);
    SetFillStyle(SolidFill, 4);
    FloodFill(150, 120, 7);
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
            const bool inBox = x >= 100 && x <= 200 && y >= 100 && y <= 150;
            // Three outcomes are told apart: the fill colour inside, the untouched outline in 7,
            // and black outside, where a leak would show.
            const int expected = Inside(x, y, 100, 100, 200, 150) ? 4 : inBox ? 7 : 0;
            ASSERT_EQ(Screen[y][x], expected) << x << "," << y;
        }
    }
}

TEST_F(GraphicsFloodFill, FillsNothingFromASeedOnTheBorderColourOrOffTheScreen) {
    Box(7, 100, 100, 200, 150);
    SetFillStyle(SolidFill, 4);
    const Picture before = TakePicture();
    // The first two seeds lie on the outline, at a corner and on the bottom side. The others are
    // one pixel past each screen edge or at the ends of the int range, where computing a buffer
    // position from the seed would go far wrong.
    const Pixel seeds[] = {{100, 100}, {150, 150}, {-1, 0},      {640, 0},
                           {0, -1},    {0, 480},   {INT_MIN, 0}, {INT_MAX, INT_MAX}};
    for (auto [x, y] : seeds) {
        FloodFill(x, y, 7);
        EXPECT_EQ(TakePicture(), before) << x << "," << y;
    }
}

TEST_F(GraphicsFloodFill, SpreadsOverEveryColourButTheBorder) {
    Box(7, 100, 100, 200, 150);
    // The seed (150, 140) lies outside this inner box, so the fill must cross its outline in
    // colour 2 to reach the pixels within it. Only the colour passed to FloodFill stops the
    // spread, so 2, 9 and 15 are all painted over.
    Box(2, 120, 110, 140, 130);
    PutPixel(130, 120, 9);
    PutPixel(199, 149, 15);
    SetFillStyle(SolidFill, 4);
    FloodFill(150, 140, 7);
    EXPECT_EQ(LitPixels(), PixelsWhere([](int x, int y) {
                  return x >= 100 && x <= 200 && y >= 100 && y <= 150;
              }));
    // The set above shows only that these pixels are lit, which they were before the fill; the
    // colour proves that they were repainted.
    EXPECT_EQ(GetPixel(120, 110), 4);
    EXPECT_EQ(GetPixel(130, 120), 4);
    EXPECT_EQ(GetPixel(199, 149), 4);
}

// The diagonal's pixels touch only at their corners. A fill that also stepped diagonally would
// slip between them into the lower left half, which has to stay black. The seed (180, 120) lies in
// the upper right half.
TEST_F(GraphicsFloodFill, DoesNotPassADiagonalBorder) {
    Box(7, 100, 100, 200, 200);
    SetColor(7);
    Line(100, 100, 200, 200);
    SetFillStyle(SolidFill, 4);
    FloodFill(180, 120, 7);
    for (int y = 101; y < 200; ++y) {
        for (int x = 101; x < 200; ++x) {
            const int expected = x - 100 > y - 100 ? 4 : x == y ? 7 : 0;
            ASSERT_EQ(Screen[y][x], expected) << x << "," << y;
        }
    }
}

TEST_F(GraphicsFloodFill, CloseDotsAreAnchoredToTheScreen) {
    // No pixel has the border colour 15, so the whole screen is filled. The seed is deliberately
    // off the pattern: if dots were counted from the seed, (321, 233) would be one, yet it must
    // come out black while (320, 232) and (322, 234) are dots.
    SetFillStyle(CloseDotFill, 14);
    FloodFill(321, 233, 15);
    struct Case {
        int x, y, color;
    };
    const Case cases[] = {{0, 0, 14},     {4, 0, 14},    {1, 0, 0},      {3, 0, 0},
                          {2, 2, 14},     {6, 2, 14},    {0, 2, 0},      {4, 2, 0},
                          {0, 1, 0},      {2, 1, 0},     {2, 3, 0},      {8, 4, 14},
                          {10, 6, 14},    {12, 8, 14},   {638, 478, 14}, {639, 479, 0},
                          {636, 476, 14}, {321, 233, 0}, {320, 232, 14}, {322, 234, 14}};
    for (const Case& c : cases) {
        EXPECT_EQ(GetPixel(c.x, c.y), c.color) << c.x << "," << c.y;
    }
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
            const bool dot = Screen[y][x] == 14;
            ASSERT_EQ(dot, CloseDotAt(x, y)) << x << "," << y;
            // No two dots may touch side by side or one above the other. The comparisons with the
            // screen size come first so that the last column and row do not read past the screen.
            ASSERT_TRUE(!dot || x + 1 == ScreenWidth || Screen[y][x + 1] == 0);
            ASSERT_TRUE(!dot || y + 1 == ScreenHeight || Screen[y + 1][x] == 0);
        }
    }
}

// The areas are those the screen showed before the fill, even where the fill writes the border
// colour, and a pixel written once is not filled again.
TEST_F(GraphicsFloodFill, FillInTheBorderColourStaysInsideAndCompletesItsPattern) {
    struct Case {
        const char* name;
        int pattern;
        std::function<int(int, int)> inside;
    };
    // With solid 7 the box becomes one full block of colour 7. With close dots the gaps inside
    // must be black and every dot present, including those a fill would miss if it took its own
    // freshly written 7s for border.
    const Case cases[] = {
        {"solid", SolidFill, [](int, int) { return 7; }},
        {"close dots", CloseDotFill, [](int x, int y) { return CloseDotAt(x, y) ? 7 : 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearDevice();
        Box(7, 100, 100, 200, 150);
        SetFillStyle(c.pattern, 7);
        FloodFill(150, 120, 7);
        for (int y = 0; y < ScreenHeight; ++y) {
            for (int x = 0; x < ScreenWidth; ++x) {
                const bool onBox = x >= 100 && x <= 200 && y >= 100 && y <= 150;
                const int expected = Inside(x, y, 100, 100, 200, 150) ? c.inside(x, y)
                                     : onBox                          ? 7
                                                                      : 0;
                ASSERT_EQ(Screen[y][x], expected) << x << "," << y;
            }
        }
    }
}

// The panels are filled through a layer of grey dots, with grey as the border: only the pixels
// between the dots take the new colour.
TEST_F(GraphicsFloodFill, FillsBetweenDotsOfTheBorderColour) {
    // No pixel is 15 yet, so this lays dots over the whole screen. The second fill must start
    // between dots: (101, 101) has remainders 1 and 1, while a seed on a dot would be on the
    // border colour and fill nothing.
    SetFillStyle(CloseDotFill, 7);
    FloodFill(0, 0, 15);
    Box(7, 50, 60, 150, 130);
    SetFillStyle(SolidFill, 4);
    FloodFill(101, 101, 7);
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
            const bool onBox = x >= 50 && x <= 150 && y >= 60 && y <= 130;
            const int dots = CloseDotAt(x, y) ? 7 : 0;
            // Inside the box the dots stay 7 and the gaps turn 4; outside, the dot layer has to be
            // unchanged, which shows that the outline held.
            const int expected = Inside(x, y, 50, 60, 150, 130) ? (dots ? 7 : 4) : onBox ? 7 : dots;
            ASSERT_EQ(Screen[y][x], expected) << x << "," << y;
        }
    }
}

TEST_F(GraphicsFloodFill, EmptyFillPaintsBlack) {
    Box(7, 100, 100, 200, 150);
    // The area is first filled with 3 so that there is something to erase. An empty fill on an
    // already black inside would look the same as no fill at all. The 9 given with EmptyFill must
    // not appear.
    SetFillStyle(SolidFill, 3);
    FloodFill(150, 120, 7);
    SetFillStyle(EmptyFill, 9);
    FloodFill(150, 120, 7);
    EXPECT_EQ(LitPixels(), PixelsWhere([](int x, int y) {
                  return (x == 100 || x == 200 || y == 100 || y == 150) && x >= 100 && x <= 200 &&
                         y >= 100 && y <= 150;
              }));
}

// The pixels of the border colour's 4-connected complement that hold the seed, found by a plain
// breadth-first search.
std::vector<bool> AreaOf(int seedX, int seedY, int border) {
    // The seed must be on the screen and is taken without a look at its colour. Borders are read
    // from the live Screen, so this has to run before the FloodFill it is compared with.
    std::vector<bool> area(ScreenWidth * ScreenHeight, false);
    std::vector<Pixel> queue = {{seedX, seedY}};
    area[seedY * ScreenWidth + seedX] = true;
    for (std::size_t next = 0; next < queue.size(); ++next) {
        // The pair is copied because push_back below may move the vector's storage, which would
        // leave a reference dangling.
        const auto [x, y] = queue[next];
        const Pixel neighbours[] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (auto [nx, ny] : neighbours) {
            // The bounds are tested first, so Screen and area are read only for pixels that exist.
            // Marking a pixel when it is queued, and not when it is taken out, keeps it from
            // entering the queue twice.
            if (nx < 0 || nx >= ScreenWidth || ny < 0 || ny >= ScreenHeight ||
                Screen[ny][nx] == border || area[ny * ScreenWidth + nx]) {
                continue;
            }
            area[ny * ScreenWidth + nx] = true;
            queue.push_back({nx, ny});
        }
    }
    return area;
}

// Noisy screens, where runs start and end everywhere and areas wind around their holes.
TEST_F(GraphicsFloodFill, FillsExactlyTheFourConnectedAreaOfTheSeed) {
    struct Case {
        int openPercent, pattern, color;
    };
    const Case cases[] = {{65, SolidFill, 4},
                          {75, SolidFill, 1},
                          {70, CloseDotFill, 1},
                          {90, CloseDotFill, 5},
                          {97, EmptyFill, 3}};
    const Pixel seeds[] = {{320, 240}, {0, 0}, {639, 479}, {17, 400}, {600, 3}};
    // The fixed seed and plain remainders give the same noise everywhere; the sequence of mt19937
    // is laid down by the standard, while that of the library's distributions is not.
    std::mt19937 random(20240);
    for (const Case& c : cases) {
        for (int y = 0; y < ScreenHeight; ++y) {
            for (int x = 0; x < ScreenWidth; ++x) {
                const bool open = static_cast<int>(random() % 100) < c.openPercent;
                // Closed pixels get the border colour 1. Open ones are 0 or 2 at random, so an
                // area is made of two colours and a fill that followed only the seed's colour
                // would stop short.
                Screen[y][x] = open ? static_cast<std::uint8_t>(random() % 2 * 2) : 1;
            }
        }
        const Picture noise = TakePicture();
        for (auto [sx, sy] : seeds) {
            SCOPED_TRACE(testing::Message() << c.openPercent << "% open, pattern " << c.pattern
                                            << ", seed " << sx << "," << sy);
            // The previous seed's fill changed the screen, so each seed starts again from the
            // saved noise.
            ShowPicture(noise);
            // The noise may have put border colour on the seed, in which case nothing would be
            // filled. Opening it comes before both AreaOf and the expected picture, so that all
            // three agree on the same starting screen.
            Screen[sy][sx] = 0;
            const std::vector<bool> area = AreaOf(sx, sy, 1);
            Picture expected = TakePicture();
            for (int y = 0; y < ScreenHeight; ++y) {
                for (int x = 0; x < ScreenWidth; ++x) {
                    if (area[y * ScreenWidth + x]) {
                        // Pixels of the area that the pattern leaves out are written as 0, not
                        // left alone, so an open pixel of colour 2 between two dots turns black.
                        // With EmptyFill neither condition holds and the whole area becomes 0.
                        const bool colored = c.pattern == SolidFill ||
                                             (c.pattern == CloseDotFill && CloseDotAt(x, y));
                        expected[y * ScreenWidth + x] = colored ? c.color : 0;
                    }
                }
            }
            SetFillStyle(c.pattern, c.color);
            FloodFill(sx, sy, 1);
            ASSERT_EQ(TakePicture(), expected);
        }
    }
}

// Fills one after another must each start afresh; the second whole-screen fill shows whether the
// first left pixels marked as taken.
TEST_F(GraphicsFloodFill, FillsTheWholeScreenAgainAndAgain) {
    // Neither 5 nor 6 is the border colour 15, so each pass finds the whole screen open and must
    // repaint every pixel.
    for (int color : {5, 6, 5}) {
        SetFillStyle(SolidFill, color);
        FloodFill(320, 240, 15);
        const Picture pixels = TakePicture();
        EXPECT_EQ(std::count(pixels.begin(), pixels.end(), color), ScreenWidth * ScreenHeight)
            << color;
    }
}

// --- Ellipses ----------------------------------------------------------------------------------

struct Radii {
    int rx, ry;
};
// Besides ordinary sizes the list holds flat and narrow shapes, tiny ones, and radii of 0, where
// the ellipse shrinks to a line or a point. Around the centre below even 250 by 200 fits, covering
// x 70 to 570 and y 40 to 440; larger entries could break the mirrored reads of Screen.
const Radii EllipseRadii[] = {{69, 21}, {65, 19}, {21, 69}, {10, 10}, {100, 3}, {3, 100},
                              {1, 1},   {2, 1},   {0, 5},   {5, 0},   {0, 0},   {250, 200}};
constexpr int EllipseX = 320, EllipseY = 240;

TEST_F(GraphicsEllipse, OutlineIsSymmetricAndReachesExactlyItsRadii) {
    SetColor(8);
    SetFillStyle(SolidFill, 5);
    for (auto [rx, ry] : EllipseRadii) {
        SCOPED_TRACE(testing::Message() << rx << " x " << ry);
        ClearDevice();
        FillEllipse(EllipseX, EllipseY, rx, ry);
        const PixelSet drawn = LitPixels();
        // Each lit pixel is compared with its left-right and its top-bottom mirror image, colour
        // included. The radius checks come first and stop the test on failure, which keeps the
        // mirrored indices within the screen.
        for (auto [x, y] : drawn) {
            const int dx = x - EllipseX, dy = y - EllipseY;
            ASSERT_LE(std::abs(dx), rx);
            ASSERT_LE(std::abs(dy), ry);
            ASSERT_EQ(Screen[y][x], Screen[EllipseY + dy][EllipseX - dx]) << x << "," << y;
            ASSERT_EQ(Screen[y][x], Screen[EllipseY - dy][EllipseX + dx]) << x << "," << y;
        }
        // With the bounds above, these four points show that the outline reaches its radii
        // exactly. For radii 0 and 0 all four are the centre pixel, which must then have the
        // outline colour.
        EXPECT_EQ(GetPixel(EllipseX + rx, EllipseY), 8);
        EXPECT_EQ(GetPixel(EllipseX - rx, EllipseY), 8);
        EXPECT_EQ(GetPixel(EllipseX, EllipseY + ry), 8);
        EXPECT_EQ(GetPixel(EllipseX, EllipseY - ry), 8);
        ClearDevice();
        // The sign of a radius must not matter. The drawing colour and fill style are unchanged,
        // so the same pixels have to be lit.
        FillEllipse(EllipseX, EllipseY, -rx, -ry);
        EXPECT_EQ(LitPixels(), drawn) << "negative radii";
    }
}

// A 4-connected fill started inside the outline takes exactly what FillEllipse fills, so the
// outline is closed and the inside is all of one piece.
TEST_F(GraphicsEllipse, OutlineHoldsAFloodFillToTheInside) {
    SetColor(8);
    for (auto [rx, ry] : EllipseRadii) {
        SCOPED_TRACE(testing::Message() << rx << " x " << ry);
        ClearDevice();
        SetFillStyle(SolidFill, 5);
        FillEllipse(EllipseX, EllipseY, rx, ry);
        const Picture filled = TakePicture();
        ClearDevice();
        // Draws the same outline with a black inside, so that FloodFill has to do the colouring
        // itself. For radii with a 0 the centre is on the outline; the fill then does nothing, and
        // FillEllipse must have filled nothing either.
        SetFillStyle(EmptyFill, 0);
        FillEllipse(EllipseX, EllipseY, rx, ry);
        SetFillStyle(SolidFill, 5);
        FloodFill(EllipseX, EllipseY, 8);
        EXPECT_EQ(TakePicture(), filled);
    }
}

// The game's gauge: a grey ellipse with a black one inside, then a fill of the black part.
TEST_F(GraphicsEllipse, GaugeRingIsFourPixelsAtTheSidesAndTwoAtTopAndBottom) {
    const int cx = 532, cy = 80;
    SetColor(8);
    SetFillStyle(SolidFill, 8);
    FillEllipse(cx, cy, 69, 21);
    // Only the fill changes to black; the drawing colour is still 8. The inner ellipse therefore
    // has a grey outline of its own, which joins the ring: the profile is black at distance 64 and
    // grey from 65 on.
    SetFillStyle(SolidFill, 0);
    FillEllipse(cx, cy, 65, 19);
    struct Case {
        int dx, dy, color;
    };
    const Case profile[] = {{0, 0, 0},   {64, 0, 0},  {65, 0, 8},  {69, 0, 8},  {70, 0, 0},
                            {-64, 0, 0}, {-65, 0, 8}, {-69, 0, 8}, {-70, 0, 0}, {0, 18, 0},
                            {0, 19, 8},  {0, 21, 8},  {0, 22, 0},  {0, -18, 0}, {0, -19, 8},
                            {0, -21, 8}, {0, -22, 0}};
    for (const Case& c : profile) {
        EXPECT_EQ(GetPixel(cx + c.dx, cy + c.dy), c.color) << c.dx << "," << c.dy;
    }
    const Picture ring = TakePicture();

    SetFillStyle(SolidFill, 5);
    FloodFill(cx, cy, 8);
    const Picture flooded = TakePicture();

    // Goes back to the unflooded ring and lets FillEllipse colour the inside, with the fill style
    // 5 still set. Equal pictures mean that flooding the gauge reaches the very pixels the inner
    // ellipse encloses, without leaking through the ring.
    ShowPicture(ring);
    FillEllipse(cx, cy, 65, 19);
    EXPECT_EQ(flooded, TakePicture());
}

TEST_F(GraphicsEllipse, HugeRadiiAreClippedQuickly) {
    struct Case {
        const char* name;
        int x, y, rx, ry;
        std::function<int(int, int)> color;
    };
    // Where the ellipse covers the screen its outline is far outside, leaving only fill colour 5.
    // The magnitude of INT_MIN does not fit in an int. A centre at INT_MIN with radius INT_MAX
    // ends at -1, one pixel short of the screen. In the bands the curve is so flat that both
    // outlines are straight across the whole screen.
    const Case cases[] = {
        {"covers the screen", 320, 240, INT_MAX, INT_MAX, [](int, int) { return 5; }},
        {"INT_MIN radii", 320, 240, INT_MIN, INT_MIN, [](int, int) { return 5; }},
        {"ends just left of and above the screen", INT_MIN, INT_MIN, INT_MAX, INT_MAX,
         [](int, int) { return 0; }},
        {"flat band", 320, 240, INT_MAX, 10,
         [](int, int y) { return y == 230 || y == 250 ? 8
                                 : y > 230 && y < 250 ? 5
                                                      : 0; }},
        {"tall band", 320, 240, 10, INT_MAX,
         [](int x, int) { return x == 310 || x == 330 ? 8
                                 : x > 310 && x < 330 ? 5
                                                      : 0; }},
    };
    SetColor(8);
    SetFillStyle(SolidFill, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearDevice();
        FillEllipse(c.x, c.y, c.rx, c.ry);
        for (int y = 0; y < ScreenHeight; ++y) {
            for (int x = 0; x < ScreenWidth; ++x) {
                ASSERT_EQ(Screen[y][x], c.color(x, y)) << x << "," << y;
            }
        }
    }
}

// --- Pixels and pictures -----------------------------------------------------------------------

TEST_F(GraphicsImage, PixelsOffTheScreenAreNeitherWrittenNorRead) {
    // With every pixel at 15, a 0 from GetPixel can only mean that the position was refused.
    // Likewise a write that ran on into the next row, as (640, 0) would in memory, shows up as a
    // changed picture.
    std::memset(Screen, 15, sizeof Screen);
    const Picture before = TakePicture();
    const Pixel outside[] = {{-1, 0},      {640, 0},     {0, -1},           {0, 480},
                             {-1, -1},     {640, 480},   {INT_MIN, 0},      {0, INT_MIN},
                             {INT_MAX, 0}, {0, INT_MAX}, {INT_MIN, INT_MAX}};
    for (auto [x, y] : outside) {
        PutPixel(x, y, 3);
        EXPECT_EQ(GetPixel(x, y), 0) << x << "," << y;
    }
    EXPECT_EQ(TakePicture(), before);
    PutPixel(639, 479, 3 + 16);
    EXPECT_EQ(GetPixel(639, 479), 3);
}

TEST_F(GraphicsImage, SizeCountsCornersIncludedInAnyOrder) {
    struct Case {
        int x1, y1, x2, y2;
        std::size_t size;
    };
    // A picture takes 4 bytes of header and one byte per pixel, both corners included: 10 to 19 by
    // 20 to 24 is 10 * 5 + 4 = 54. The largest width accepted is 65535, the most a two-byte field
    // can hold; one column more gives SIZE_MAX.
    const Case cases[] = {
        {5, 5, 5, 5, 4 + 1},
        {10, 20, 19, 24, 4 + 10 * 5},
        {19, 24, 10, 20, 4 + 10 * 5},
        {-5, 7, 5, -3, 4 + 11 * 11},
        {0, 0, 639, 479, 4 + 640 * 480},
        {0, 0, 65534, 0, 4 + 65535},
        {0, 0, 65535, 0, SIZE_MAX},
        {INT_MIN, 0, INT_MAX, 0, SIZE_MAX},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ImageSize(c.x1, c.y1, c.x2, c.y2), c.size)
            << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
    }
}

// Source pixels 1..14, the screen 15 where nothing was put: off-screen parts of the picture
// show as 0.
int SourceColor(int x, int y) {
    // One step to the right changes the colour by 7 and one step down by 3, modulo 14, so a
    // picture displaced by one pixel either way does not match: (0, 0) gives 1, (1, 0) gives 8 and
    // (0, 1) gives 4. Coordinates must not be negative, which the caller ensures.
    return (x * 7 + y * 3) % 14 + 1;
}

TEST_F(GraphicsImage, RoundTripsExactlyAnywhereWithOffScreenPartsBlack) {
    struct Case {
        const char* name;
        int x1, y1, x2, y2;
        int toX, toY;
    };
    const Case cases[] = {
        {"back in place", 10, 20, 49, 39, 10, 20},
        {"moved", 10, 20, 49, 39, 300, 200},
        {"corners reversed", 49, 39, 10, 20, 300, 200},
        {"whole screen", 0, 0, 639, 479, 0, 0},
        {"taken over the top left corner", -8, -5, 20, 15, 100, 100},
        {"taken over the bottom right corner", 630, 470, 650, 490, 100, 100},
        {"taken wholly off the screen", 700, 10, 720, 20, 100, 100},
        {"put over the top left corner", 100, 100, 140, 120, -20, -10},
        {"put over the bottom right corner", 100, 100, 140, 120, 620, 470},
        {"put far off the screen", 100, 100, 140, 120, INT_MIN, INT_MAX},
        {"put near the int limit", 100, 100, 140, 120, INT_MAX - 5, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int y = 0; y < ScreenHeight; ++y) {
            for (int x = 0; x < ScreenWidth; ++x) {
                Screen[y][x] = static_cast<std::uint8_t>(SourceColor(x, y));
            }
        }
        PictureBuffer picture(ImageSize(c.x1, c.y1, c.x2, c.y2));
        GetImage(c.x1, c.y1, c.x2, c.y2, picture);
        // Wipes the source after it was captured, so that whatever appears afterwards came out of
        // the buffer and every pixel not covered by the picture is known to be 15.
        std::memset(Screen, 15, sizeof Screen);
        PutImage(c.toX, c.toY, picture);

        // 64-bit values are needed because the target may be INT_MIN or close to INT_MAX, where
        // the subtraction below would overflow an int. The smaller corner is the picture's origin
        // whichever order the corners came in.
        const std::int64_t left = std::min(c.x1, c.x2), top = std::min(c.y1, c.y2);
        const std::int64_t width = std::abs(c.x2 - c.x1) + 1, height = std::abs(c.y2 - c.y1) + 1;
        for (int y = 0; y < ScreenHeight; ++y) {
            for (int x = 0; x < ScreenWidth; ++x) {
                // Works backwards from a screen pixel to its place in the picture, then to its
                // source. For the picture taken at (-8, -5) and put at (100, 100), pixel (100,
                // 100) comes from (-8, -5), off the screen, and is 0; pixel (108, 105) comes from
                // (0, 0) and has colour 1.
                const std::int64_t px = x - std::int64_t{c.toX}, py = y - std::int64_t{c.toY};
                int expected = 15;
                if (px >= 0 && px < width && py >= 0 && py < height) {
                    const std::int64_t sx = left + px, sy = top + py;
                    const bool onScreen =
                        sx >= 0 && sx < ScreenWidth && sy >= 0 && sy < ScreenHeight;
                    expected =
                        onScreen ? SourceColor(static_cast<int>(sx), static_cast<int>(sy)) : 0;
                }
                ASSERT_EQ(Screen[y][x], expected) << x << "," << y;
            }
        }
    }
}

TEST_F(GraphicsImage, BufferTooSmallIsLeftUntouched) {
    std::memset(Screen, 9, sizeof Screen);
    // A 10 by 10 picture needs 104 bytes and gets 103. The comparison with zeros relies on a new
    // PictureBuffer being zeroed, and it covers the header too, so not even the size may be
    // written.
    PictureBuffer small(ImageSize(0, 0, 9, 9) - 1);
    GetImage(0, 0, 9, 9, small);
    EXPECT_EQ(std::vector<std::uint8_t>(small.data(), small.data() + small.size()),
              std::vector<std::uint8_t>(small.size(), 0));
    // An empty buffer has room for neither header nor pixels; both calls must return without
    // touching the screen, which stays 9.
    PictureBuffer none;
    GetImage(0, 0, 9, 9, none);
    PutImage(0, 0, none);
    EXPECT_EQ(GetPixel(0, 0), 9);
}

TEST_F(GraphicsImage, PictureWhoseHeaderDoesNotFitItsSizeIsIgnored) {
    struct Case {
        const char* name;
        std::size_t size;
        std::vector<std::uint8_t> header;
    };
    // The header holds width and height, two bytes each with the low byte first. Ten by two needs
    // 20 pixel bytes and has 19. In the last case {0, 1} means width 256 with 255 bytes present,
    // so reading only the low byte would give 0.
    const Case cases[] = {
        {"shorter than a header", 3, {1, 0, 1}},
        {"pixels missing", 4 + 19, {10, 0, 2, 0}},
        {"no width", 4 + 10, {0, 0, 10, 0}},
        {"no height", 4 + 10, {10, 0, 0, 0}},
        {"width past the first byte", 4 + 255, {0, 1, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearDevice();
        PictureBuffer picture(c.size);
        std::memcpy(picture.data(), c.header.data(), c.header.size());
        // The rest of the buffer is filled with 6, not 0, so that any pixel drawn from a bad
        // picture would be lit.
        std::memset(picture.data() + c.header.size(), 6, c.size - c.header.size());
        PutImage(0, 0, picture);
        EXPECT_EQ(LitPixels(), PixelSet{});
    }
}

TEST_F(GraphicsImage, PutPixelsAreKeptToSixteenColours) {
    PictureBuffer picture(4 + 2);
    // A picture 2 wide and 1 high whose pixel bytes exceed 15. Only the low four bits may reach
    // the screen: 0xFF becomes 15 and 0x13 becomes 3.
    const std::uint8_t bytes[] = {2, 0, 1, 0, 0xFF, 0x13};
    std::memcpy(picture.data(), bytes, sizeof bytes);
    PutImage(0, 0, picture);
    EXPECT_EQ(GetPixel(0, 0), 15);
    EXPECT_EQ(GetPixel(1, 0), 3);
}

// Needs no screen, hence plain TEST. SIZE_MAX is also what ImageSize returns for a picture too
// wide to store, so a buffer requested with that result fails here with a RunTimeError instead of
// being too small. FAIL covers the case that nothing is thrown.
TEST(GraphicsPictureBuffer, FailedRequestIsOutOfMemory) {
    try {
        PictureBuffer buffer(SIZE_MAX);
        FAIL() << "no error";
    } catch (const RunTimeError& error) {
        EXPECT_EQ(error.code, OutOfMemory);
        EXPECT_EQ(error.operation, "take memory");
    }
}

// --- Palette and state -------------------------------------------------------------------------

TEST_F(GraphicsPalette, StartsWithTheStandardColoursAfterEveryInitGraph) {
    // Components run from 0 to 63. Bits 0, 1 and 2 of the index add 42 to blue, green and red, and
    // bit 3 adds 21 to all three. Index 6 is the exception: its green is 21 and not 42.
    const RGB6 standard[16] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                               {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                               {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                               {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    // Two entries are changed first, so the comparison shows that InitGraph restores the palette
    // and does not merely leave it alone.
    SetRGBPalette(3, 1, 2, 3);
    SetRGBPalette(15, 0, 0, 0);
    int driver, mode;
    DetectGraph(driver, mode);
    InitGraph(driver, mode, "");
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(Palette[i].r, standard[i].r) << i;
        EXPECT_EQ(Palette[i].g, standard[i].g) << i;
        EXPECT_EQ(Palette[i].b, standard[i].b) << i;
    }
}

TEST_F(GraphicsPalette, SetRGBPaletteKeepsSixBitsAndIgnoresIndicesOutsideTheSixteen) {
    // Each component is cut to its low six bits: 71 becomes 7 and -1 becomes 63. Values are not
    // clamped, which would have given 63 and 0.
    SetRGBPalette(5, 63, 64 + 7, -1);
    EXPECT_EQ(Palette[5].r, 63);
    EXPECT_EQ(Palette[5].g, 7);
    EXPECT_EQ(Palette[5].b, 63);
    RGB6 before[16];
    std::memcpy(before, Palette, sizeof Palette);
    for (int index : {-1, 16, INT_MIN, INT_MAX}) {
        SetRGBPalette(index, 1, 2, 3);
        EXPECT_EQ(std::memcmp(before, Palette, sizeof Palette), 0) << index;
    }
}

// Every picture shows a DAC value at the nearest of 256 levels below it, 63 at full; the top
// two bits are the VGA's to ignore.
TEST(GraphicsWidening, SixBitsBecomeEightAsEveryPictureShowsThem) {
    // The level is six * 255 / 63 rounded down: 32 gives 129.5 and so 129. Inputs above 63 lose
    // their top two bits first, so 64 acts as 0 and 85 as 21, both of which are in the table.
    const std::pair<std::uint8_t, std::uint8_t> levels[] = {
        {0, 0},    {1, 4},  {21, 85}, {32, 129},  {42, 170},  {62, 250},
        {63, 255}, {64, 0}, {85, 85}, {127, 255}, {255, 255},
    };
    for (const auto& [six, eight] : levels) {
        EXPECT_EQ(WidenSixBits(six), eight) << int{six};
    }
    for (int six = 0; six < 64; ++six) {
        EXPECT_EQ(WidenSixBits(static_cast<std::uint8_t>(six)), six * 255 / 63) << six;
    }
}

TEST_F(GraphicsState, InitGraphStartsFromABlackScreenAndTheDefaultDrawingState) {
    int driver = 0, mode = 0;
    DetectGraph(driver, mode);
    EXPECT_EQ(driver, 9);
    EXPECT_EQ(mode, 2);
    // Every setting is moved away from its default before the second InitGraph; otherwise the
    // checks would pass even if it reset nothing.
    std::memset(Screen, 4, sizeof Screen);
    SetColor(3);
    SetFillStyle(CloseDotFill, 2);
    SetLineStyle(0, 0, 3);
    SetTextStyle(SmallFont, VertDir, 5);
    InitGraph(driver, mode, "");
    EXPECT_EQ(LitPixels(), PixelSet{});
    EXPECT_EQ(Drawing.color, 15);
    EXPECT_EQ(Drawing.fillPattern, SolidFill);
    EXPECT_EQ(Drawing.fillColor, 15);
    EXPECT_EQ(Drawing.thickness, 1);
    EXPECT_EQ(Text.font, TriplexFont);
    EXPECT_EQ(Text.direction, HorizDir);
}

TEST_F(GraphicsState, EveryOperationThatMayChangeThePictureMarksTheScreenChanged) {
    PictureBuffer picture(ImageSize(0, 0, 3, 3));
    GetImage(0, 0, 3, 3, picture);
    // SetRGBPalette belongs here although it writes no pixel, because it alters how the existing
    // ones look. The flood fill starts on a pixel that is not 15, so it has an area to paint.
    const std::pair<const char*, std::function<void()>> operations[] = {
        {"ClearDevice", [] { ClearDevice(); }},
        {"SetRGBPalette", [] { SetRGBPalette(1, 2, 3, 4); }},
        {"Line", [] { Line(1, 1, 5, 5); }},
        {"Rectangle", [] { Rectangle(1, 1, 5, 5); }},
        {"FloodFill", [] { FloodFill(100, 100, 15); }},
        {"FillEllipse", [] { FillEllipse(50, 50, 5, 5); }},
        {"PutPixel", [] { PutPixel(1, 1, 4); }},
        {"PutImage", [&] { PutImage(10, 10, picture); }},
    };
    for (const auto& [name, operation] : operations) {
        // Cleared before each operation, as a flag left set by the previous one would hide an
        // operation that forgets to set it. A new drawing primitive should be added to the list
        // above.
        ScreenChanged = false;
        operation();
        EXPECT_TRUE(ScreenChanged) << name;
    }
}

} // namespace
