// quarri's first window and full screen on desktops of several sizes, with no window manager and
// under one: the window's size, and its picture against the simulator's.
#include "window_fixture.h"
#include <gtest/gtest.h>
#include <ostream>

namespace {

namespace fs = std::filesystem;

// The size of an X server's screen such as "1366x768x24".
std::pair<int, int> ScreenSize(const std::string& screen) {
    return {std::stoi(screen), std::stoi(screen.substr(screen.find('x') + 1))};
}

const Place Laptop{171, 0, 1024, 768};
const Place FullHd{240, 0, 1440, 1080};
const Environment Renderer{{"QUARRI_RENDERER", "software"}};

struct FirstWindowCase {
    const char* name;
    const char* screen;
    std::vector<std::string> args;
    const char* config; // the config file's text, or nullptr for the one the game writes
    ScaledView window;
    const char* said; // on standard error
};

void PrintTo(const FirstWindowCase& c, std::ostream* out) {
    *out << c.name;
}

class FirstWindow : public WindowTest, public testing::WithParamInterface<FirstWindowCase> {
  protected:
    std::string Screen() const override { return GetParam().screen; }
};

// The first window is the largest that fits the desktop in the picture's shape (by whole scales
// for integer), its picture sharp unless the player chose otherwise, or the size the config file
// remembers. A scale or size too large for the desktop opens at the largest that fits and says so
// in one line; the file keeps the player's, as the window was left as it opened.
TEST_P(FirstWindow, IsTheLargestThatFitsUnlessTheSizeIsGiven) {
    const FirstWindowCase& c = GetParam();
    const Picture menu = SimPictures("", {"/nointro"}, {})["final"];
    const fs::path config = gameDir().string() + ".config/quarrifex/quarri.cfg";
    if (c.config != nullptr) {
        fs::create_directories(config.parent_path());
        WriteBytes(config, c.config);
    }
    std::vector<std::string> args = {"/nointro"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Game game(*x, gameDir(), args);
    ExpectScaled([&] { return game.Shot(); }, menu, c.window, "the main menu in the first window");
    game.CloseWindow();
    EXPECT_EQ(game.Wait(), std::optional<int>(0)) << game.Errors();
    EXPECT_EQ(game.Errors(), c.said);
    if (c.config != nullptr) {
        EXPECT_EQ(ReadBytes(config), c.config);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, FirstWindow,
    testing::Values(
        FirstWindowCase{"SharpOnALaptop",
                        "1366x768x24",
                        {},
                        nullptr,
                        {1024, 768, {0, 0, 1024, 768}, Look::Sharp},
                        ""},
        FirstWindowCase{"FitOnALaptop",
                        "1366x768x24",
                        {"--scaling", "fit"},
                        nullptr,
                        {1024, 768, {0, 0, 1024, 768}, Look::Fit},
                        ""},
        FirstWindowCase{"IntegerOnFullHd",
                        "1920x1080x24",
                        {"--scaling", "integer"},
                        nullptr,
                        {1280, 960, {0, 0, 1280, 960}, Look::Fit},
                        ""},
        FirstWindowCase{"TheSizeOfTheConfigFile",
                        "1366x768x24",
                        {},
                        "scale = 800x600\n",
                        {800, 600, {0, 0, 800, 600}, Look::Sharp},
                        ""},
        FirstWindowCase{"AScaleOfTheCommandLineOverTheSize",
                        "1366x768x24",
                        {"--scale", "1"},
                        "scale = 800x600\n",
                        {640, 480, {0, 0, 640, 480}, Look::Sharp},
                        ""},
        FirstWindowCase{"AScaleTooLargeOnTheCommandLine",
                        "1024x768x24",
                        {"--scale", "3"},
                        nullptr,
                        {1024, 768, {0, 0, 1024, 768}, Look::Sharp},
                        "quarri: a scale of 3 does not fit the desktop (1024 x 768 usable); "
                        "opening at 1024 x 768\n"},
        FirstWindowCase{"AScaleTooLargeInTheConfigFile",
                        "1024x768x24",
                        {},
                        "scale = 3\n",
                        {1024, 768, {0, 0, 1024, 768}, Look::Sharp},
                        "quarri: a scale of 3 does not fit the desktop (1024 x 768 usable); "
                        "opening at 1024 x 768\n"},
        FirstWindowCase{"ASizeTooLargeAtWholeScales",
                        "1366x768x24",
                        {},
                        "scale = 1600x1200\nscaling = integer\n",
                        {640, 480, {0, 0, 640, 480}, Look::Fit},
                        "quarri: a window of 1600 x 1200 does not fit the desktop (1366 x 768 "
                        "usable); opening at 640 x 480\n"}),
    CaseName<FirstWindowCase>);

struct FullScreenCase {
    const char* name;
    const char* screen;
    std::vector<std::string> args;
    Environment env;
    Look look;
    Place picture;
    int slack = 0;
    // Switched to with F11 from the window, and back, rather than started in.
    bool switched = false;
};

void PrintTo(const FullScreenCase& c, std::ostream* out) {
    *out << c.name;
}

class FullScreen : public WindowTest, public testing::WithParamInterface<FullScreenCase> {
  protected:
    std::string Screen() const override { return GetParam().screen; }
};

// With no window manager to give the window the screen, the game takes it: the whole screen shows
// the picture at the screen's height in the 4:3 shape, centred on black, with every screen pixel
// where it belongs, and a change drawn there as well. Switched back, the window is as it opened.
TEST_P(FullScreen, FillsTheScreensHeightWithEachPixelInPlace) {
    const FullScreenCase& c = GetParam();
    const Picture menu = SimPictures("", {"/nointro"}, {})["final"];
    const Picture down = SimPictures("+30 Down", {"/nointro"}, {})["final"];
    std::vector<std::string> args = {"/nointro"};
    if (!c.switched) {
        args.push_back("--fullscreen");
    }
    args.insert(args.end(), c.args.begin(), c.args.end());
    Game game(*x, gameDir(), args, c.env);
    const ScaledView window{1024, 768, {0, 0, 1024, 768}, c.look};
    if (c.switched) {
        ExpectScaled([&] { return game.Shot(); }, menu, window, "the main menu in the window");
        game.Keys({"F11"});
    }
    const auto [width, height] = ScreenSize(c.screen);
    const ScaledView screen{width, height, c.picture, c.look, c.slack};
    const auto wholeScreen = [&] { return x->Shot(); };
    ExpectScaled(wholeScreen, menu, screen, "the main menu");
    game.Keys({"Down"});
    ExpectScaled(wholeScreen, down, screen, "the next entry highlighted");
    if (c.switched) {
        game.Keys({"F11"});
        ExpectScaled([&] { return game.Shot(); }, down, window, "the window again");
    }
    game.CloseWindow();
    EXPECT_EQ(game.Wait(), std::optional<int>(0)) << game.Errors();
    EXPECT_EQ(game.Errors(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Screens, FullScreen,
    testing::Values(
        FullScreenCase{"FitOnALaptop", "1366x768x24", {"--scaling", "fit"}, {}, Look::Fit, Laptop},
        FullScreenCase{"FitOnFullHd", "1920x1080x24", {"--scaling=fit"}, {}, Look::Fit, FullHd},
        FullScreenCase{
            "SharpOnALaptop", "1366x768x24", {"--scaling", "sharp"}, {}, Look::Sharp, Laptop},
        FullScreenCase{"SharpByDefaultOnFullHd", "1920x1080x24", {}, {}, Look::Sharp, FullHd},
        FullScreenCase{"FitThroughARenderer",
                       "1366x768x24",
                       {"--scaling", "fit"},
                       Renderer,
                       Look::Fit,
                       Laptop,
                       1},
        FullScreenCase{"SharpThroughARenderer",
                       "1920x1080x24",
                       {"--scaling", "sharp"},
                       Renderer,
                       Look::Sharp,
                       FullHd},
        FullScreenCase{"SwitchedOnALaptop", "1366x768x24", {}, {}, Look::Sharp, Laptop, 0, true}),
    CaseName<FullScreenCase>);

class UnderAWindowManager : public WindowTest {
  protected:
    std::vector<std::string> MorePrograms() const override { return {"openbox"}; }
    std::string Screen() const override { return "1366x768x24"; }
};

std::string Described(const Placement& p) {
    return std::to_string(p.width) + " x " + std::to_string(p.height) + " at (" +
           std::to_string(p.x) + ", " + std::to_string(p.y) + "), its frame " +
           std::to_string(p.left) + " " + std::to_string(p.right) + " " + std::to_string(p.top) +
           " " + std::to_string(p.bottom);
}

// Under a window manager that frames it, the first window fits the desktop frame and all, centred,
// the largest that does in the picture's shape, and the file is left alone, as the player changed
// nothing. Full screen is the window manager's to give, and the window comes back from it at its
// size.
TEST_F(UnderAWindowManager, TheWindowFitsWithItsFrameAndFullScreenFillsTheScreen) {
    const Picture menu = SimPictures("", {"/nointro"}, {})["final"];
    const WindowManager manager(*x, dir.path());
    Game game(*x, gameDir(), {"/nointro"});
    Placement at;
    const auto fits = [&] {
        at = game.Where();
        return at.top > 0 && at.x >= at.left && at.y >= at.top &&
               at.x + at.width + at.right <= 1366 && at.y + at.height + at.bottom <= 768;
    };
    ASSERT_TRUE(WaitUntil(fits, 10s)) << "the window is " << Described(at);
    EXPECT_EQ(at.width * 3, at.height * 4) << Described(at);
    EXPECT_GT(at.top + at.height + 3 + at.bottom, 768) << "a larger one fits: " << Described(at);
    EXPECT_NEAR(at.x - at.left, 1366 - (at.x + at.width + at.right), 1) << Described(at);
    EXPECT_NEAR(at.y - at.top, 768 - (at.y + at.height + at.bottom), 1) << Described(at);
    const ScaledView window{at.width, at.height, {0, 0, at.width, at.height}, Look::Sharp};
    ExpectScaled([&] { return game.Shot(); }, menu, window, "the main menu in the framed window");
    game.Keys({"F11"});
    ExpectScaled([&] { return x->Shot(); }, menu, {1366, 768, Laptop, Look::Sharp},
                 "the main menu in full screen");
    game.Keys({"F11"});
    ExpectScaled([&] { return game.Shot(); }, menu, window, "the window again");
    game.CloseWindow();
    EXPECT_EQ(game.Wait(), std::optional<int>(0)) << game.Errors();
    EXPECT_EQ(game.Errors(), "");
    const std::string config = ReadBytes(gameDir().string() + ".config/quarrifex/quarri.cfg");
    EXPECT_NE(config.find("\nscale = fit\n"), std::string::npos) << config;
    EXPECT_NE(config.find("\nfullscreen = no\n"), std::string::npos) << config;
}

} // namespace
