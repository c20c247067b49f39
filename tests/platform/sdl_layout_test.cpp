// Tests of where the picture lies in the window and which screen pixels each window pixel of a
// sharp picture is made of.
#include "platform/backend/sdl/private/sdl_layout.h"
#include <gtest/gtest.h>
#include <ostream>
#include <string>

void PrintTo(const PictureRect& rect, std::ostream* out) {
    *out << "{" << rect.x << ", " << rect.y << ", " << rect.w << ", " << rect.h << "}";
}

void PrintTo(const WindowSize& size, std::ostream* out) {
    *out << size.width << " x " << size.height;
}

namespace {

struct PlaceCase {
    const char* name;
    int width, height;
    Scaling scaling;
    PictureRect picture;
};

class PicturePlace : public testing::TestWithParam<PlaceCase> {};

TEST_P(PicturePlace, IsCentredAtItsSize) {
    const PlaceCase& c = GetParam();
    EXPECT_EQ(PictureIn(c.width, c.height, c.scaling), c.picture);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, PicturePlace,
    testing::Values(
        PlaceCase{"IntegerExactly", 1280, 960, Scaling::Integer, {0, 0, 1280, 960}},
        PlaceCase{"IntegerOnAWideLaptop", 1366, 768, Scaling::Integer, {363, 144, 640, 480}},
        PlaceCase{"IntegerOnFullHd", 1920, 1080, Scaling::Integer, {320, 60, 1280, 960}},
        PlaceCase{"IntegerSmallerThanTheScreen", 600, 400, Scaling::Integer, {33, 0, 533, 400}},
        PlaceCase{"FitOnAWideLaptop", 1366, 768, Scaling::Fit, {171, 0, 1024, 768}},
        PlaceCase{"FitOnFullHd", 1920, 1080, Scaling::Fit, {240, 0, 1440, 1080}},
        PlaceCase{"FitInATallWindow", 1280, 1024, Scaling::Fit, {0, 32, 1280, 960}},
        PlaceCase{"FitAtAWholeScale", 1280, 960, Scaling::Fit, {0, 0, 1280, 960}},
        PlaceCase{"SharpAsLargeAsFit", 1400, 1000, Scaling::Sharp, {33, 0, 1333, 1000}},
        PlaceCase{"SharpSmallerThanTheScreen", 320, 240, Scaling::Sharp, {0, 0, 320, 240}},
        PlaceCase{"OnePixel", 1, 1, Scaling::Fit, {0, 0, 1, 1}}),
    [](const testing::TestParamInfo<PlaceCase>& tested) { return tested.param.name; });

struct FittingCase {
    const char* name;
    int width, height;
    Scaling scaling;
    WindowSize window;
};

class LargestWindow : public testing::TestWithParam<FittingCase> {};

TEST_P(LargestWindow, FitsTheAreaInThePicturesShape) {
    const FittingCase& c = GetParam();
    EXPECT_EQ(LargestWindowIn(c.width, c.height, c.scaling), c.window);
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, LargestWindow,
    testing::Values(
        FittingCase{"AWideLaptop", 1366, 768, Scaling::Sharp, {1024, 768}},
        FittingCase{"AWideLaptopUnderAFrame", 1364, 743, Scaling::Sharp, {988, 741}},
        FittingCase{"FullHdWithAPanel", 1920, 1040, Scaling::Fit, {1384, 1038}},
        FittingCase{"ATallScreen", 1280, 1024, Scaling::Sharp, {1280, 960}},
        FittingCase{"IntegerOnAWideLaptop", 1366, 768, Scaling::Integer, {640, 480}},
        FittingCase{"IntegerOnFullHd", 1920, 1080, Scaling::Integer, {1280, 960}},
        FittingCase{"SmallerThanTheScreen", 800, 400, Scaling::Sharp, {640, 480}},
        FittingCase{"IntegerSmallerThanTheScreen", 600, 400, Scaling::Integer, {640, 480}},
        FittingCase{"LargerThanTheLargestScale", 20000, 20000, Scaling::Sharp, {10240, 7680}},
        FittingCase{
            "IntegerLargerThanTheLargestScale", 20000, 20000, Scaling::Integer, {10240, 7680}}),
    [](const testing::TestParamInfo<FittingCase>& tested) { return tested.param.name; });

// The screen pixels window pixel i shows: one, or two where it is mixed.
struct Shown {
    int first, last;
};
Shown ShownBy(const Tap& tap) {
    return {tap.first, tap.next > 0 ? tap.first + 1 : tap.first};
}

// Sizes of a picture across 640 screen pixels: less than double (a wide laptop's 1024, full
// HD's 1440), between whole steps, a whole step, and shrunk (last).
const int PictureSizes[] = {1024, 1440, 1333, 1280, 2000, 3840, 533};

class SharpTapsAcross : public testing::TestWithParam<int> {};

// Each window pixel shows the screen pixel it lies over, or at an edge the two beside it: no
// screen pixel's edge is more than a window pixel from where the picture's size puts it.
TEST_P(SharpTapsAcross, ShowEachScreenPixelWithinAWindowPixelOfItsPlace) {
    const int picture = GetParam();
    const std::vector<Tap> taps = SharpTaps(640, picture, SharpStep(picture));
    ASSERT_EQ(taps.size(), static_cast<std::size_t>(picture));
    const double scale = picture / 640.0;
    for (int i = 0; i < picture; ++i) {
        const Tap& tap = taps[static_cast<std::size_t>(i)];
        ASSERT_GE(tap.next, 0);
        ASSERT_LT(tap.next, 256);
        const auto [first, last] = ShownBy(tap);
        ASSERT_GE(first, 0);
        ASSERT_LT(last, 640);
        // The window pixel's centre lies within a pixel of each screen pixel it shows.
        EXPECT_GE(i + 0.5, first * scale - 1) << "window pixel " << i;
        EXPECT_LE(i + 0.5, (last + 1) * scale + 1) << "window pixel " << i;
        if (tap.next == 0 && scale >= 1) {
            EXPECT_EQ(first, static_cast<int>((i + 0.5) / scale)) << "window pixel " << i;
        }
    }
}

// However the picture's size falls, an edge between two screen pixels is softened over at most
// one window pixel, and a screen pixel that covers two window pixels or more shows itself alone
// at its centre.
class SharpEdgesAcross : public testing::TestWithParam<int> {};

TEST_P(SharpEdgesAcross, SoftenEachOverOneWindowPixelAtMost) {
    const int picture = GetParam();
    const std::vector<Tap> taps = SharpTaps(640, picture, SharpStep(picture));
    std::vector<int> mixedAtEdge(640, 0);
    for (const Tap& tap : taps) {
        if (tap.next > 0) {
            ++mixedAtEdge[static_cast<std::size_t>(tap.first)];
        }
    }
    for (int x = 0; x < 640; ++x) {
        EXPECT_LE(mixedAtEdge[static_cast<std::size_t>(x)], 1) << "the right edge of " << x;
        const double from = x * picture / 640.0;
        const double to = (x + 1) * picture / 640.0;
        if (to - from >= 2) {
            const Tap& centre = taps[static_cast<std::size_t>((from + to) / 2)];
            EXPECT_EQ(centre, (Tap{x, 0})) << "the centre of screen pixel " << x;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, SharpTapsAcross, testing::ValuesIn(PictureSizes));
// A shrunk picture mixes its pixels throughout.
INSTANTIATE_TEST_SUITE_P(EnlargedPictures, SharpEdgesAcross,
                         testing::ValuesIn(std::begin(PictureSizes), std::end(PictureSizes) - 1));

// At a whole scale sharp is the whole-step picture itself, nothing mixed.
TEST(SharpTaps, AtAWholeScaleShowEachScreenPixelAlone) {
    const std::vector<Tap> taps = SharpTaps(480, 1440, SharpStep(1920));
    for (int i = 0; i < 1440; ++i) {
        EXPECT_EQ(taps[static_cast<std::size_t>(i)], (Tap{i / 3, 0})) << "window row " << i;
    }
}

struct AreaCase {
    const char* name;
    ScreenRect area;
};

class ChangedArea : public testing::TestWithParam<AreaCase> {};

// What each of `picture` window pixels across `source` screen pixels shows: for whole steps and
// fit, screen pixel x covers window pixels x * picture / source up to (x + 1) * picture / source.
std::vector<Shown> ShownAcross(int source, int picture, Scaling scaling) {
    std::vector<Shown> shown;
    if (scaling == Scaling::Sharp) {
        for (const Tap& tap : SharpTaps(source, picture, SharpStep(picture * 640 / source))) {
            shown.push_back(ShownBy(tap));
        }
        return shown;
    }
    for (int x = 0; x < source; ++x) {
        for (int i = x * picture / source; i < (x + 1) * picture / source; ++i) {
            shown.push_back({x, x});
        }
    }
    return shown;
}

// The window pixels from..to-1 drawn again for screen pixels changed from..to-1: every one that
// shows any of them, and for sharp at most one more on each side.
void ExpectDrawnAgain(const std::vector<Shown>& shown, int from, int to, int start, int size,
                      int margin, const std::string& what) {
    int firstShowing = static_cast<int>(shown.size());
    int lastShowing = -1;
    for (int i = 0; i < static_cast<int>(shown.size()); ++i) {
        const Shown& pixel = shown[static_cast<std::size_t>(i)];
        if (pixel.first < to && pixel.last >= from) {
            firstShowing = std::min(firstShowing, i);
            lastShowing = std::max(lastShowing, i);
        }
    }
    EXPECT_LE(start, firstShowing) << what;
    EXPECT_GE(start + size, lastShowing + 1) << what;
    EXPECT_GE(start, firstShowing - margin) << what;
    EXPECT_LE(start + size, lastShowing + 1 + margin) << what;
}

// Only the window pixels of a changed area are drawn again, so they must be every one that shows
// anything of it, and not many more, as those would be drawn for nothing.
TEST_P(ChangedArea, CoversEveryWindowPixelThatShowsIt) {
    const ScreenRect& area = GetParam().area;
    for (const int picture : PictureSizes) {
        const int pictureHeight = picture * 3 / 4;
        for (const Scaling scaling : {Scaling::Integer, Scaling::Fit, Scaling::Sharp}) {
            const PictureRect in = AreaInPicture(area, picture, pictureHeight, scaling);
            const int margin = scaling == Scaling::Sharp ? 1 : 0;
            const std::string at = " of a picture " + std::to_string(picture) + " wide, scaling " +
                                   std::to_string(static_cast<int>(scaling));
            ExpectDrawnAgain(ShownAcross(640, picture, scaling), area.left, area.right, in.x, in.w,
                             margin, "columns" + at);
            ExpectDrawnAgain(ShownAcross(480, pictureHeight, scaling), area.top, area.bottom, in.y,
                             in.h, margin, "rows" + at);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Areas, ChangedArea,
                         testing::Values(AreaCase{"OnePixel", {100, 200, 101, 201}},
                                         AreaCase{"AFallingPiece", {255, 37, 303, 101}},
                                         AreaCase{"TheTopLeftCorner", {0, 0, 16, 16}},
                                         AreaCase{"TheBottomRightCorner", {620, 470, 640, 480}},
                                         AreaCase{"TheWholeScreen", {0, 0, 640, 480}}),
                         [](const testing::TestParamInfo<AreaCase>& tested) {
                             return tested.param.name;
                         });

} // namespace
