// quarri's picture in full screen, fitted and sharp, against the simulator's; and a scale too
// large for the desktop.
#include "window_fixture.h"
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <ostream>

namespace {

namespace fs = std::filesystem;

struct Place {
    int x, y, w, h;
};

std::string At(int x, int y) {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

int Channel(std::uint32_t colour, int shift) {
    return static_cast<int>((colour >> shift) & 0xFF);
}

// The screen's columns (or rows) that screen pixel i covers when `size` of them show `source`.
int StartOf(int i, int size, int source) {
    return i * size / source;
}

// Black outside the picture, and the picture's outermost pixels that are not black where the
// screen's are, within a pixel.
std::string BorderFault(const Picture& shown, const Picture& screen, const Place& p) {
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            const bool inside = x >= p.x && x < p.x + p.w && y >= p.y && y < p.y + p.h;
            if (!inside && shown.At(x, y) != 0) {
                return "not black outside the picture at " + At(x, y);
            }
        }
    }
    const auto lit = [](const Picture& picture, bool columns, bool last) {
        const int count = columns ? picture.width : picture.height;
        const int across = columns ? picture.height : picture.width;
        for (int n = 0; n < count; ++n) {
            const int i = last ? count - 1 - n : n;
            for (int j = 0; j < across; ++j) {
                if ((columns ? picture.At(i, j) : picture.At(j, i)) != 0) {
                    return i;
                }
            }
        }
        return -1;
    };
    for (const bool columns : {true, false}) {
        for (const bool last : {false, true}) {
            const int source = lit(screen, columns, last);
            const int size = columns ? p.w : p.h;
            const int screenSize = columns ? 640 : 480;
            const int expected =
                (columns ? p.x : p.y) + (last ? StartOf(source + 1, size, screenSize) - 1
                                              : StartOf(source, size, screenSize));
            const int found = lit(shown, columns, last);
            if (std::abs(found - expected) > 1) {
                return std::string(last ? "last" : "first") + " lit " +
                       (columns ? "column " : "row ") + std::to_string(found) + ", not " +
                       std::to_string(expected);
            }
        }
    }
    return "";
}

// Each screen pixel shown in its own colour at the centre of the window pixels it covers, or
// within `slack` pixels of it.
std::string FitFault(const Picture& shown, const Picture& screen, const Place& p, int slack) {
    for (int y = 0; y < 480; ++y) {
        const int row = p.y + (StartOf(y, p.h, 480) + StartOf(y + 1, p.h, 480) - 1) / 2;
        for (int x = 0; x < 640; ++x) {
            const int column = p.x + (StartOf(x, p.w, 640) + StartOf(x + 1, p.w, 640) - 1) / 2;
            bool found = false;
            for (int dy = -slack; dy <= slack && !found; ++dy) {
                for (int dx = -slack; dx <= slack && !found; ++dx) {
                    found = shown.At(std::clamp(column + dx, p.x, p.x + p.w - 1),
                                     std::clamp(row + dy, p.y, p.y + p.h - 1)) == screen.At(x, y);
                }
            }
            if (!found) {
                return "screen pixel " + At(x, y) + " not its colour at " + At(column, row);
            }
        }
    }
    return "";
}

// Every window pixel a mix of the screen pixels around where it lies, within one of them; and
// each screen pixel that covers two window pixels or more each way close to its own colour at
// its centre.
std::string SharpFault(const Picture& shown, const Picture& screen, const Place& p) {
    for (int row = p.y; row < p.y + p.h; ++row) {
        const int y = (row - p.y) * 480 / p.h;
        for (int column = p.x; column < p.x + p.w; ++column) {
            const int x = (column - p.x) * 640 / p.w;
            const std::uint32_t colour = shown.At(column, row);
            for (const int shift : {0, 8, 16}) {
                int low = 255;
                int high = 0;
                for (int sy = std::max(0, y - 1); sy <= std::min(479, y + 1); ++sy) {
                    for (int sx = std::max(0, x - 1); sx <= std::min(639, x + 1); ++sx) {
                        low = std::min(low, Channel(screen.At(sx, sy), shift));
                        high = std::max(high, Channel(screen.At(sx, sy), shift));
                    }
                }
                if (Channel(colour, shift) < low - 2 || Channel(colour, shift) > high + 2) {
                    return "window pixel " + At(column, row) + " is no mix of the screen around " +
                           At(x, y);
                }
            }
        }
    }
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const double left = x * p.w / 640.0;
            const double right = (x + 1) * p.w / 640.0;
            const double top = y * p.h / 480.0;
            const double bottom = (y + 1) * p.h / 480.0;
            if (right - left < 2 || bottom - top < 2) {
                continue;
            }
            const int column = p.x + static_cast<int>((left + right) / 2);
            const int row = p.y + static_cast<int>((top + bottom) / 2);
            for (const int shift : {0, 8, 16}) {
                if (std::abs(Channel(shown.At(column, row), shift) -
                             Channel(screen.At(x, y), shift)) > 16) {
                    return "screen pixel " + At(x, y) + " not close to its colour at " +
                           At(column, row);
                }
            }
        }
    }
    return "";
}

enum class Look { Fit, Sharp };

struct FullScreenCase {
    const char* name;
    const char* screen;
    std::vector<std::string> args;
    Environment env;
    Look look;
    Place picture;
    // A renderer's nearest sampling may round a pixel's place otherwise than our own.
    int slack = 0;
};

void PrintTo(const FullScreenCase& c, std::ostream* out) {
    *out << c.name;
}

class FullScreen : public WindowTest, public testing::WithParamInterface<FullScreenCase> {
  protected:
    std::string Screen() const override { return GetParam().screen; }
};

// Without a window manager a full-screen window keeps its size on the display, though the game
// draws for the whole screen; the test gives it the screen as a window manager would.
void GiveTheWholeScreen(Game& game, const XServer& x, const Place& screen) {
    RunCommand({"xdotool", "windowmove", game.Window(), "0", "0"}, x.Display());
    RunCommand({"xdotool", "windowsize", game.Window(), std::to_string(screen.w),
                std::to_string(screen.h)},
               x.Display());
}

// In full screen the picture fills the screen's height in the 4:3 shape, centred on black, with
// every screen pixel where it belongs; a change is drawn there as well.
TEST_P(FullScreen, FillsTheScreensHeightWithEachPixelInPlace) {
    const FullScreenCase& c = GetParam();
    const Picture menu = SimPictures("", {"/nointro"}, {})["final"];
    const Picture down = SimPictures("+30 Down", {"/nointro"}, {})["final"];
    std::vector<std::string> args = {"/nointro", "--fullscreen"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Game game(*x, gameDir(), args, c.env);
    const std::string size = c.screen;
    const Place screen{0, 0, std::stoi(size), std::stoi(size.substr(size.find('x') + 1))};
    GiveTheWholeScreen(game, *x, screen);
    const auto fault = [&](const Picture& expected) {
        const Picture shown = game.Shot();
        if (shown.width != screen.w || shown.height != screen.h) {
            return "the window is " + std::to_string(shown.width) + " x " +
                   std::to_string(shown.height);
        }
        std::string why = BorderFault(shown, expected, c.picture);
        if (why.empty()) {
            why = c.look == Look::Fit ? FitFault(shown, expected, c.picture, c.slack)
                                      : SharpFault(shown, expected, c.picture);
        }
        return why;
    };
    const auto expectShown = [&](const Picture& expected, const std::string& what) {
        std::string why;
        for (int i = 0; i < 150 && !(why = fault(expected)).empty(); ++i) {
            Pause(100ms);
        }
        EXPECT_EQ(why, "") << what;
    };
    expectShown(menu, "the main menu");
    game.Keys({"Down"});
    expectShown(down, "the next entry highlighted");
    game.CloseWindow();
    EXPECT_EQ(game.Wait(), std::optional<int>(0)) << game.Errors();
    EXPECT_EQ(game.Errors(), "");
}

const Place Laptop{171, 0, 1024, 768};
const Place FullHd{240, 0, 1440, 1080};
const Environment Renderer{{"QUARRI_RENDERER", "software"}};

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
                       FullHd}),
    CaseName<FullScreenCase>);

struct TooLargeCase {
    const char* name;
    std::vector<std::string> args;
    const char* config; // the config file's text, or nullptr for none written by the test
};

void PrintTo(const TooLargeCase& c, std::ostream* out) {
    *out << c.name;
}

class TooLargeScale : public WindowTest, public testing::WithParamInterface<TooLargeCase> {};

// A scale larger than the desktop opens at the largest that fits, and says so in one line; the
// file keeps the player's scale, as the window was left as it opened.
TEST_P(TooLargeScale, OpensAtTheLargestThatFits) {
    const TooLargeCase& c = GetParam();
    const Picture menu = SimPictures("", {"/nointro"}, {})["final"];
    const fs::path config = gameDir().string() + ".config/quarrifex/quarri.cfg";
    if (c.config != nullptr) {
        fs::create_directories(config.parent_path());
        WriteBytes(config, c.config);
    }
    std::vector<std::string> args = {"/nointro"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Game game(*x, gameDir(), args);
    ExpectPicture(game, Placed(menu, 1, 0, 0, 640, 480), "the main menu at scale 1");
    const std::string geometry =
        RunCommand({"xdotool", "getwindowgeometry", game.Window()}, x->Display()).out;
    EXPECT_NE(geometry.find("Geometry: 640x480"), std::string::npos) << geometry;
    game.CloseWindow();
    EXPECT_EQ(game.Wait(), std::optional<int>(0)) << game.Errors();
    EXPECT_EQ(game.Errors(), "quarri: a scale of 3 does not fit the desktop (1024 x 768 usable); "
                             "opening at scale 1\n");
    if (c.config != nullptr) {
        EXPECT_EQ(ReadBytes(config), c.config);
    }
}

INSTANTIATE_TEST_SUITE_P(From, TooLargeScale,
                         testing::Values(TooLargeCase{"TheCommandLine", {"--scale", "3"}, nullptr},
                                         TooLargeCase{"TheConfigFile", {}, "scale = 3\n"}),
                         CaseName<TooLargeCase>);

} // namespace
