// What stops quarri reaches a player who does not see its standard error: a message box.
#include "window_fixture.h"
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The box is shown only where it is not turned off, as every other test turns it off.
const Environment BoxShown = {{"QUARRI_ERROR_BOX", "yes"}, {"SDL_AUDIODRIVER", "dummy"}};

struct FailureCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* line; // the start of the one line on standard error, which the box shows too
};

class FailureTest : public WindowTest {
  protected:
    // An empty table fails to read once the window is open; a file has no folder below it.
    void Prepare() {
        fs::create_directories(gameDir());
        WriteBytes(gameDir() / "TopTen.dat", "");
        WriteBytes(gameDir() / "file", "x");
    }
};

class FailureBox : public FailureTest, public testing::WithParamInterface<FailureCase> {};

// Started from the desktop, standard error goes nowhere a player looks: what stops the game is
// written there first, then shown in a box once the game's window has gone, and the game ends
// with its status when the player has closed the box.
TEST_P(FailureBox, ShowsTheLineAfterTheWindowHasGoneAndEndsWhenItIsClosed) {
    Prepare();
    const FailureCase& c = GetParam();
    Game game(*x, gameDir(), c.args, BoxShown);
    std::vector<unsigned long> boxes;
    const bool shown =
        WaitUntil([&] { return !(boxes = MessageBoxes(*x)).empty() || !game.Running(); }, 15s);
    ASSERT_TRUE(shown && !boxes.empty())
        << "no message box (SDL draws it with the fonts of xfonts-base); " << game.Errors();
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(game.Running()) << "the game did not wait for the box to be closed";
    EXPECT_FALSE(QuarrifexWindowExists(*x)) << "the game's window is still open beside the box";
    const std::string errors = game.Errors();
    EXPECT_EQ(errors.find(c.line), 0u) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;

    const std::string box = std::to_string(boxes.front());
    FocusWindow(*x, box);
    RunCommand({"xdotool", "key", "Return"}, x->Display());
    EXPECT_EQ(game.Wait(), std::optional<int>(c.status)) << game.Errors();
    EXPECT_TRUE(MessageBoxes(*x).empty());
    EXPECT_EQ(game.Errors(), errors) << "the box added to standard error";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailureBox,
    testing::Values(FailureCase{"RunTimeError",
                                {"/nointro", "--scale", "1"},
                                100,
                                "quarri: run-time error 100 (read past end of file)"},
                    FailureCase{"RefusedOption", {"--bogus"}, 2, "quarri: unknown option --bogus"},
                    FailureCase{"UnusableDataFolder",
                                {"--data-dir", "file/sub"},
                                5,
                                "quarri: cannot use the data folder "},
                    FailureCase{"NotAReplay", {"--play", "file"}, 2, "quarri: file: "}),
    CaseName<FailureCase>);

// Nothing is left to keep once the box is up, so an end signal ends the wait for it, as a box
// nobody will close would otherwise hold the program to the end of the session.
TEST_F(FailureTest, AnEndSignalEndsTheWaitForTheBox) {
    Prepare();
    Game game(*x, gameDir(), {"/nointro", "--scale", "1"}, BoxShown);
    ASSERT_TRUE(WaitUntil([&] { return !MessageBoxes(*x).empty() || !game.Running(); }, 15s) &&
                game.Running())
        << "no message box; " << game.Errors();
    game.Signal(SIGTERM);
    EXPECT_EQ(game.Wait(), std::optional<int>(128 + SIGTERM)) << game.Errors();
    // The X server takes the box away once it has seen the connection go.
    EXPECT_TRUE(WaitUntil([&] { return MessageBoxes(*x).empty(); }, 10s));
}

// The box and the game's window close while the test still holds their ids: a window that has
// gone is simply not there for the test's own calls on the X server, which would otherwise end the
// test with the game's X error.
TEST_F(FailureTest, AWindowThatHasGoneIsNotThere) {
    fs::create_directories(gameDir());
    Game game(*x, gameDir(), {"/nointro", "--scale", "1"});
    game.Window();
    game.CloseWindow();
    ASSERT_EQ(game.Wait(), std::optional<int>(0)) << game.Errors();
    EXPECT_EQ(game.Icon(), Picture{});
    game.MarkMinimised(true);
    game.CloseWindow();
    game.KillWindow();
    EXPECT_TRUE(MessageBoxes(*x).empty());
    EXPECT_FALSE(QuarrifexWindowExists(*x));
}

// Started from a terminal, the player reads the line there, and the game ends at once.
TEST_F(FailureTest, ShowsNoBoxWhenStandardErrorIsATerminal) {
    Prepare();
    termios raw{};
    cfmakeraw(&raw);
    int terminal = -1;
    int errors = -1;
    ASSERT_EQ(openpty(&terminal, &errors, nullptr, &raw, nullptr), 0);
    fcntl(terminal, F_SETFD, FD_CLOEXEC);
    fcntl(errors, F_SETFD, FD_CLOEXEC);
    std::optional<int> status;
    {
        Game game(*x, gameDir(), {"/nointro", "--scale", "1"}, BoxShown, errors);
        close(errors);
        status = game.Wait();
        EXPECT_TRUE(MessageBoxes(*x).empty());
    }
    EXPECT_EQ(status, std::optional<int>(100)) << "the game did not end by itself";
    fcntl(terminal, F_SETFL, O_NONBLOCK);
    char buffer[4096];
    const ssize_t got = read(terminal, buffer, sizeof buffer);
    close(terminal);
    const std::string written(buffer, static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
    EXPECT_EQ(written.find("quarri: run-time error 100 (read past end of file)"), 0u) << written;
}

struct NoDisplayCase {
    const char* name;
    Environment env;
};

class NoDisplay : public testing::TestWithParam<NoDisplayCase> {};

// Where no window can open, no box can either: the line on standard error is all, and the game
// ends at once with the graphics error.
TEST_P(NoDisplay, EndsWithTheLineAndNoWait) {
    TempDir dir;
    Environment env = BoxShown;
    env.insert(GetParam().env.begin(), GetParam().env.end());
    const Finished run = RunWithoutDisplay(dir.path() / "game", {"/nointro"}, env);
    EXPECT_EQ(run.status, 210);
    // The display's own library may say more before it (libwayland, of XDG_RUNTIME_DIR).
    const std::string line = "quarri: run-time error 210 (graphics not available) while trying to "
                             "open the window: No display found\n";
    EXPECT_TRUE(run.err.ends_with(line)) << run.err;
    EXPECT_EQ(run.err.find("quarri: "), run.err.size() - line.size()) << run.err;
}

// A display number that no server has: no socket of that number.
std::string DisplayOfNoServer() {
    for (int number = 900;; ++number) {
        if (!fs::exists("/tmp/.X11-unix/X" + std::to_string(number))) {
            return ":" + std::to_string(number);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, NoDisplay,
                         testing::Values(NoDisplayCase{"NoneNamed", {}},
                                         NoDisplayCase{"NoServerThere",
                                                       {{"DISPLAY", DisplayOfNoServer()}}}),
                         CaseName<NoDisplayCase>);

} // namespace
