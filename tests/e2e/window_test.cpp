// quarri in a real X server: its pictures against the simulator's, its sound, keys and ends.
#include "sound_stream.h"
#include "tour_plan.h"
#include "window_fixture.h"
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::string QuarriVersion = QUARRI_VERSION;

std::string FileBytes(const fs::path& file) {
    return ReadBytes(file);
}

// A table of ten entries of 0 points, so that any score enters it.
std::string ZeroTable() {
    std::string table;
    for (int i = 0; i < 10; ++i) {
        table += std::string(1, '\4') + "Zero" + std::string(6, '\0') + std::string(2, '\0');
    }
    return table;
}

// "Exit" from the main menu, and a key that cuts the credits short: status 0, nothing on
// standard error.
void ExitThroughTheCredits(Game& game, const std::string& key) {
    // Each key once its picture is there: Exit highlighted, then the credits begun.
    for (const char* step : {"Up", "Return"}) {
        const Picture before = game.Shot();
        game.Keys({step});
        EXPECT_TRUE(WaitUntil([&] { return game.Shot() != before; }, 10s))
            << step << " changed nothing in the main menu";
    }
    game.Keys({key});
    EXPECT_EQ(game.Wait(), std::optional<int>(0)) << game.Errors();
    EXPECT_EQ(game.Errors(), "");
}

// --- A whole game ---------------------------------------------------------------------------

// Ten I pieces stood side by side fill four rows at once (spawned upright in column 4). The
// key names are xdotool's; Next is PgDn, the drop.
std::vector<std::vector<std::string>> FourRowDrops() {
    std::vector<std::vector<std::string>> drops;
    for (int column = 0; column < 10; ++column) {
        std::vector<std::string> keys(static_cast<std::size_t>(std::abs(column - 4)),
                                      column < 4 ? "Left" : "Right");
        keys.push_back("Next");
        drops.push_back(keys);
    }
    return drops;
}

// Each drop's piece is pictured as it comes in, drop0.png to drop9.png.
std::string FourRowScript() {
    std::string script;
    int shot = 0;
    for (const auto& drop : FourRowDrops()) {
        script += "shot:drop" + std::to_string(shot++) + ".png ";
        for (std::string key : drop) {
            script += (key == "Next" ? std::string("PgDn") : key) + " ";
        }
        script += "+60 ";
    }
    return script;
}

std::vector<std::string> FourRowShots() {
    std::vector<std::string> shots;
    for (std::size_t i = 0; i < FourRowDrops().size(); ++i) {
        shots.push_back("drop" + std::to_string(i));
    }
    return shots;
}

// Unlimited Time on Easy, a four-row clear, q, the lose banner and the name "Tester" into the
// top ten, then Exit. The platform keys typed on the way (a screenshot, full screen and back)
// must not reach the game: its pictures and the table stay those of the simulator, which has
// no such keys. Started again, the game shows the new entry.
TEST_F(WindowTest, AGameIntoTheTopTenLooksAndEndsAsInTheSimulator) {
    const std::vector<std::string> args = {"/nointro", "/only", "1"};
    const std::string script =
        "+5 shot:menu.png +25 Down +10 shot:down.png Enter +60 shot:difficulty.png Enter +60 " +
        FourRowScript() + "+300 shot:cleared.png q +400 shot:dialog.png text:Tes +10 " +
        "shot:typed.png text:ter Enter +60 shot:entered.png Up Enter +100 Esc";
    std::vector<std::string> shots = {"menu",   "down",  "difficulty", "cleared",
                                      "dialog", "typed", "entered"};
    for (const std::string& shot : FourRowShots()) {
        shots.push_back(shot);
    }
    auto expected = SimPictures(script, args, shots);
    ASSERT_FALSE(HasFailure());

    fs::create_directories(gameDir());
    WriteBytes(gameDir() / "quarri-0001.png", "taken");
    {
        std::vector<std::string> gameArgs = args;
        gameArgs.insert(gameArgs.end(), {"--scale", "1"});
        Game game(*x, gameDir(), gameArgs, DiskSound());
        ExpectPicture(game, expected["menu"], "the main menu");
        game.Keys({"Down"});
        ExpectPicture(game, expected["down"], "Unlimited Time highlighted");
        game.Keys({"Return"});
        ExpectPicture(game, expected["difficulty"], "the difficulty menu");
        game.Keys({"Return"});
        // Keys typed while a piece lands are thrown away, so each drop waits for the next piece.
        const auto drops = FourRowDrops();
        for (std::size_t i = 0; i < drops.size(); ++i) {
            ExpectPicture(game, expected["drop" + std::to_string(i)],
                          "the piece of drop " + std::to_string(i + 1));
            game.Keys(drops[i]);
        }
        ExpectPicture(game, expected["cleared"], "the four rows cleared");
        game.Keys({"q"});
        ExpectPicture(game, expected["dialog"], "the top-ten dialog");
        game.Type("Tes");
        ExpectPicture(game, expected["typed"], "the name being typed");

        game.Keys({"F12"});
        const fs::path shot = gameDir() / "quarri-0002.png";
        std::optional<Picture> written;
        ASSERT_TRUE(WaitUntil([&] { return !!(written = WholePng(shot)); }, 10s))
            << "F12 wrote no screenshot after the taken number";
        EXPECT_EQ(Difference(expected["typed"], *written), "") << "the F12 screenshot";
        EXPECT_EQ(FileBytes(gameDir() / "quarri-0001.png"), "taken");

        // Full screen and back, with no window manager to resize the window either way.
        game.Keys({"F11"});
        ExpectScaled([&] { return x->Shot(); }, expected["typed"],
                     {1024, 768, {0, 0, 1024, 768}, Look::Sharp}, "the name in full screen");
        game.Keys({"alt+Return"});
        ExpectPicture(game, expected["typed"], "the window after full screen and back");

        game.Type("ter");
        game.Keys({"Return"});
        ExpectPicture(game, expected["entered"], "the new entry in the table");
        ExitThroughTheCredits(game, "Escape");
    }
    ASSERT_EQ(FileBytes(gameDir() / "TopTen.dat").size(), 130u);
    EXPECT_EQ(FileBytes(gameDir() / "TopTen.dat"), FileBytes(simDir() / "TopTen.dat"));
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(gameDir())) {
        files.push_back(entry.path().filename().string());
    }
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"TopTen.dat", "last.qrp", "quarri-0001.png",
                                               "quarri-0002.png", "replays"}));

    auto again = SimPictures("", {"/nointro"}, {});
    Game game(*x, gameDir(), {"/nointro", "--scale", "1"});
    ExpectPicture(game, again["final"], "the table with Tester, started again");
    game.CloseWindow();
    EXPECT_EQ(game.Wait(), std::optional<int>(0)) << game.Errors();
}

// --- Tours ----------------------------------------------------------------------------------

// The key-script names of the tour plan as xdotool's.
std::vector<std::string> XKeys(const std::vector<std::string>& keys) {
    const std::map<std::string, std::string> names = {
        {"Left", "Left"}, {"Right", "Right"}, {"PgDn", "Next"}, {"CtrlPgUp", "ctrl+Prior"}};
    std::vector<std::string> x;
    for (const std::string& key : keys) {
        x.push_back(names.at(key));
    }
    return x;
}

// The built-in tour's last level, as a tour file of its own, played through on Easy piece by
// piece as the simulator plays it: the win banner, the same name dialog after it, the same table
// written. (The simulator's case plays all seven levels; the window plays each the same way, in
// seven times the time.)
TEST_F(WindowTest, ATourIsWonOnEasy) {
    const TourPlan plan = PlanTheBuiltInTourOnEasy(7);
    ASSERT_FALSE(HasFailure());
    const std::string level = BuiltInLevelAsTourFile(7);
    WriteBytes(simDir() / "LAST.QTL", level);
    fs::create_directories(gameDir());
    WriteBytes(gameDir() / "LAST.QTL", level);
    // The plan's script with a picture of each piece once it has spawned, so that the window is
    // given a key only once it is there (keys typed while rows flash are thrown away).
    std::string script = "+50 Enter +50 Down Enter +50 text:last Enter +50 Enter\n";
    for (std::size_t i = 0; i < plan.drops.size(); ++i) {
        const TourDrop& drop = plan.drops[i];
        script += "+" + std::to_string(drop.wait) + " shot:piece" + std::to_string(i) + ".png ";
        for (const std::string& key : drop.keys) {
            script += key + " ";
        }
        script += "\n";
    }
    script += "+600 shot:name.png text:Robot Enter +100 shot:entered.png Up Enter +100 x\n";
    auto expected = SimPictures(script, TourPlanArguments, {"name", "entered"});
    ASSERT_FALSE(HasFailure());
    // The menus' pictures come from another run in the same folder, before the table had the win.
    const auto table = FileBytes(simDir() / "TopTen.dat");
    fs::remove(simDir() / "TopTen.dat");

    std::vector<std::string> gameArgs = TourPlanArguments;
    gameArgs.insert(gameArgs.end(), {"--scale", "1"});
    Game game(*x, gameDir(), gameArgs);
    LoadTourFile(game, "last", TourPlanArguments);
    game.Keys({"Return"}); // "Easy"
    for (std::size_t i = 0; i < plan.drops.size() && !HasFailure(); ++i) {
        const Picture spawned = ReadPng(simDir() / ("piece" + std::to_string(i) + ".png"));
        ExpectPicture(game, spawned, "piece " + std::to_string(i + 1) + " as it spawned");
        game.Keys(XKeys(plan.drops[i].keys), 5);
    }
    std::string why;
    ASSERT_TRUE(game.WaitForPicture(expected["name"], why, 30s))
        << "the name dialog after the win banner: " << why;
    game.Type("Robot");
    game.Keys({"Return"});
    ExpectPicture(game, expected["entered"], "the table with the tour's score at the top");
    ExitThroughTheCredits(game, "x");
    EXPECT_EQ(FileBytes(gameDir() / "TopTen.dat"), table);
}

// A tour file of one level, lost by piling pieces up in the middle column: the lose banner,
// the main menu again, and no table written, as the score enters no place.
TEST_F(WindowTest, ATourFileIsLost) {
    std::string level(225, '\0');
    for (int c = 0; c <= 2; ++c) {
        level[static_cast<std::size_t>(22 * c + 21)] = 1; // the file's own blocks, bottom left
    }
    level[220] = 100;
    level[221] = 90;
    level[222] = 80;
    level[223] = 5;
    level[224] = 1;
    WriteBytes(simDir() / "HEAP.QTL", level);
    fs::create_directories(gameDir());
    WriteBytes(gameDir() / "HEAP.QTL", level);
    const std::vector<std::string> args = {"/nointro", "/only", "1", "/nosound"};
    std::string script = "+50 Enter +50 Down Enter +50 text:heap Enter +50 shot:level.png Enter";
    // Five pieces dropped reach the top; the lose banner then gives way to the menu.
    std::vector<std::string> shots = {"level", "menu"};
    for (int i = 0; i < 5; ++i) {
        shots.push_back("drop" + std::to_string(i));
        script += " +60 shot:" + shots.back() + ".png PgDn";
    }
    script += " +560 shot:menu.png Up Enter +100 x";
    auto expected = SimPictures(script, args, shots);
    ASSERT_FALSE(HasFailure());

    std::vector<std::string> gameArgs = args;
    gameArgs.insert(gameArgs.end(), {"--scale", "1"});
    Game game(*x, gameDir(), gameArgs);
    LoadTourFile(game, "heap", args);
    ExpectPicture(game, expected["level"], "the difficulty menu once the file is found");
    game.Keys({"Return"});
    // Keys typed while a piece lands are thrown away, so each drop waits for the next piece.
    for (int i = 0; i < 5; ++i) {
        ExpectPicture(game, expected["drop" + std::to_string(i)],
                      "the piece of drop " + std::to_string(i + 1));
        game.Keys({"Next"});
    }
    ExpectPicture(game, expected["menu"], "the main menu after the lose banner");
    ExitThroughTheCredits(game, "x");
    EXPECT_EQ(FileBytes(gameDir() / "TopTen.dat"), DefaultTopTenBytes());
}

// --- Ends -----------------------------------------------------------------------------------

enum class Moment { Round, NameDialog, MenuAfterEntry };

enum class Ending { CloseWindow, Signal, ServerGone, WindowKilled };

struct EndCase {
    const char* name;
    Ending ending;
    int signal; // for Ending::Signal
    Moment moment;
};

class WindowEnd : public WindowTest, public testing::WithParamInterface<EndCase> {};

// Every way of ending is orderly and at once, also while a piece falls and a sound device
// thread runs; a top-ten entry already made is saved, and the run is kept as last.qrp, and as the
// entry's replay. A display that goes away ends the run with the graphics error, in one line.
TEST_P(WindowEnd, IsOrderlyAndSavesTheTable) {
    const EndCase& end = GetParam();
    const std::vector<std::string> args = {"/nointro", "/only", "7"};
    WriteBytes(simDir() / "TopTen.dat", ZeroTable());
    fs::create_directories(gameDir());
    WriteBytes(gameDir() / "TopTen.dat", ZeroTable());
    std::string keys = "+30 Down Enter +60 shot:difficulty.png Enter +60 shot:round.png PgDn +60 "
                       "shot:landed.png q +400 shot:dialog.png ";
    std::vector<std::string> shots = {"difficulty", "round", "landed", "dialog"};
    if (end.moment == Moment::MenuAfterEntry) {
        keys += "text:Ann Enter +60 shot:entered.png ";
        shots.push_back("entered");
    }
    auto expected = SimPictures(keys + "+60 Up Enter +100 Esc", args, shots);
    const std::string savedTable =
        end.moment == Moment::MenuAfterEntry ? FileBytes(simDir() / "TopTen.dat") : ZeroTable();
    ASSERT_NE(end.moment == Moment::MenuAfterEntry, savedTable == ZeroTable());

    std::vector<std::string> gameArgs = args;
    gameArgs.insert(gameArgs.end(), {"--scale", "1"});
    Game game(*x, gameDir(), gameArgs, DiskSound());
    game.Window();
    game.Keys({"Down", "Return"});
    ExpectPicture(game, expected["difficulty"], "the difficulty menu");
    game.Keys({"Return"});
    ExpectPicture(game, expected["round"], "the round's first piece");
    if (end.moment != Moment::Round) {
        game.Keys({"Next"});
        // Keys typed while a piece lands are thrown away.
        ExpectPicture(game, expected["landed"], "the next piece");
        game.Keys({"q"});
        ExpectPicture(game, expected["dialog"], "the top-ten dialog");
    }
    if (end.moment == Moment::MenuAfterEntry) {
        game.Type("Ann");
        game.Keys({"Return"});
        ExpectPicture(game, expected["entered"], "the menu after the entry");
    }
    switch (end.ending) {
    case Ending::CloseWindow:
        game.CloseWindow();
        break;
    case Ending::Signal:
        game.Signal(end.signal);
        break;
    case Ending::ServerGone:
        x->Stop();
        break;
    case Ending::WindowKilled:
        game.KillWindow();
        break;
    }
    const bool lost = end.ending == Ending::ServerGone || end.ending == Ending::WindowKilled;
    EXPECT_EQ(game.Wait(), std::optional<int>(lost ? 210 : 0)) << "the program did not end at once";
    if (lost) {
        EXPECT_EQ(game.Errors(), "quarri: run-time error 210 (graphics not available) while trying "
                                 "to keep the window open (the display went away)\n");
    } else {
        EXPECT_EQ(game.Errors(), "");
        EXPECT_FALSE(QuarrifexWindowExists(*x));
    }
    EXPECT_EQ(FileBytes(gameDir() / "TopTen.dat"), savedTable);
    const std::string replay = FileBytes(gameDir() / "last.qrp");
    EXPECT_FALSE(replay.empty()) << "the run was not kept";
    std::vector<std::string> entries;
    if (fs::exists(gameDir() / "replays")) {
        for (const auto& kept : fs::directory_iterator(gameDir() / "replays")) {
            entries.push_back(kept.path().filename().string());
            EXPECT_EQ(FileBytes(kept.path()), replay) << kept.path();
        }
    }
    ASSERT_EQ(entries.size(), end.moment == Moment::MenuAfterEntry ? 1u : 0u);
    if (!entries.empty()) {
        EXPECT_TRUE(EntryReplayScore(entries[0], "Ann")) << entries[0];
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, WindowEnd,
    testing::Values(
        EndCase{"ClosingTheWindowAfterAnEntry", Ending::CloseWindow, 0, Moment::MenuAfterEntry},
        EndCase{"SigtermAfterAnEntry", Ending::Signal, SIGTERM, Moment::MenuAfterEntry},
        EndCase{"SigintWhileAPieceFalls", Ending::Signal, SIGINT, Moment::Round},
        EndCase{"SighupInTheNameDialog", Ending::Signal, SIGHUP, Moment::NameDialog},
        EndCase{"ClosingTheWindowWhileAPieceFalls", Ending::CloseWindow, 0, Moment::Round},
        EndCase{"TheServerGoneAfterAnEntry", Ending::ServerGone, 0, Moment::MenuAfterEntry},
        EndCase{"TheWindowKilledAfterAnEntry", Ending::WindowKilled, 0, Moment::MenuAfterEntry},
        EndCase{"TheServerGoneWhileAPieceFalls", Ending::ServerGone, 0, Moment::Round}),
    CaseName<EndCase>);

// Waiting in a menu the game sleeps until a key, an event of its window or an end signal comes:
// its thread sleeps with nothing due, three seconds later still, and an end signal still ends it.
TEST_F(WindowTest, AnIdleMenuNeverWakesTheGame) {
    auto expected = SimPictures("+50 shot:menu.png", {"/nointro"}, {"menu"});
    ASSERT_FALSE(HasFailure());
    Game game(*x, gameDir(), {"/nointro", "--scale", "1"}, DiskSound());
    ExpectPicture(game, expected["menu"], "the main menu");
    // Once the window's first events and its last picture are behind it.
    EXPECT_TRUE(WaitUntilAsleepWithoutEnd(game.Pid())) << "the game keeps waking in an idle menu";
    Pause(3s);
    EXPECT_TRUE(WaitUntilAsleepWithoutEnd(game.Pid(), 0ms)) << "the game woke in an idle menu";
    game.Signal(SIGTERM);
    EXPECT_EQ(game.Wait(), std::optional<int>(0)) << "the program did not end";
    EXPECT_EQ(game.Errors(), "");
}

// A run-time error closes the window before the message is written: the game's standard error
// is a full pipe, so the game stops in the write of its message until the test has looked.
TEST_F(WindowTest, AFatalErrorClosesTheWindowBeforeItsMessage) {
    fs::create_directories(gameDir());
    WriteBytes(gameDir() / "TopTen.dat", ""); // found, but reading it fails
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    fcntl(pipeFds[1], F_SETFL, O_NONBLOCK);
    const std::string filler(4096, '.');
    std::size_t filled = 0;
    while (write(pipeFds[1], filler.data(), filler.size()) > 0) {
        filled += filler.size();
    }
    // Topped up byte by byte, as the last block may only partly fit.
    while (write(pipeFds[1], ".", 1) == 1) {
        ++filled;
    }
    fcntl(pipeFds[1], F_SETFL, 0);

    Game game(*x, gameDir(), {"/nointro", "--scale", "1"}, {}, pipeFds[1]);
    close(pipeFds[1]);
    const fs::path syscall = "/proc/" + std::to_string(game.Pid()) + "/syscall";
    bool writing = false;
    for (int i = 0; i < 1000 && !writing && game.Running(); ++i) {
        writing = FileBytes(syscall).rfind("1 0x2 ", 0) == 0;
        if (!writing) {
            Pause(10ms);
        }
    }
    ASSERT_TRUE(writing) << "the game never wrote to its standard error";
    EXPECT_FALSE(QuarrifexWindowExists(*x)) << "the window was still open during the message";

    std::string written;
    char buffer[65536];
    for (ssize_t got; (got = read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
        written.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipeFds[0]);
    EXPECT_EQ(game.Wait(), std::optional<int>(100));
    ASSERT_GE(written.size(), filled);
    const std::string message = written.substr(filled);
    EXPECT_EQ(message.find("quarri: run-time error 100"), 0u) << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
}

// --- Scaling ----------------------------------------------------------------------------------

class WindowScaling : public WindowTest,
                      public testing::WithParamInterface<std::map<std::string, std::string>> {};

// By whole steps the window opens at the largest whole scale that fits the desktop; a resized
// window shows the picture at the largest whole scale that fits, centred on black, and what
// changes afterwards is drawn there too. The renderer, used on high-DPI displays, shows the same.
TEST_P(WindowScaling, KeepsWholePixelsCentredOnBlack) {
    StartX("1600x1200x24");
    auto expected = SimPictures("+30 Down", {"/nointro"}, {});
    auto menu = SimPictures("", {"/nointro"}, {});
    Game game(*x, gameDir(), {"/nointro", "--scaling", "integer"}, GetParam());
    ExpectPicture(game, Placed(menu["final"], 2, 0, 0, 1280, 960), "opened at scale 2");
    RunCommand({"xdotool", "windowmove", game.Window(), "0", "0"}, x->Display());
    RunCommand({"xdotool", "windowsize", game.Window(), "1400", "1000"}, x->Display());
    ExpectPicture(game, Placed(menu["final"], 2, 60, 20, 1400, 1000), "widened and heightened");
    game.Keys({"Down"});
    ExpectPicture(game, Placed(expected["final"], 2, 60, 20, 1400, 1000), "a change drawn");
    RunCommand({"xdotool", "windowsize", game.Window(), "700", "500"}, x->Display());
    ExpectPicture(game, Placed(expected["final"], 1, 30, 10, 700, 500), "made small");
    // Far larger than any whole scale: the game makes the window smaller and plays on.
    RunCommand({"xdotool", "windowsize", game.Window(), "23171", "23171"}, x->Display());
    std::string geometry;
    for (int i = 0; i < 100; ++i) {
        Pause(50ms);
        geometry = RunCommand({"xdotool", "getwindowgeometry", game.Window()}, x->Display()).out;
        if (geometry.find("Geometry: 10240x7680") != std::string::npos) {
            break;
        }
    }
    EXPECT_NE(geometry.find("Geometry: 10240x7680"), std::string::npos) << geometry;
    EXPECT_TRUE(game.Running()) << game.Errors();
    RunCommand({"xdotool", "windowsize", game.Window(), "700", "500"}, x->Display());
    ExpectPicture(game, Placed(expected["final"], 1, 30, 10, 700, 500), "small again");
    game.CloseWindow();
    EXPECT_EQ(game.Wait(), std::optional<int>(0)) << game.Errors();
}

// Without a window manager to answer, a full-screen switch can keep the game waiting; thousands
// of them queued count as one, and an end signal among them ends the game at once.
TEST_F(WindowTest, QueuedFullScreenSwitchesDoNotHoldUpTheEnd) {
    fs::create_directories(gameDir());
    Game game(*x, gameDir(), {"/nointro", "--scale", "1"});
    game.Window();
    // Stopped while they are typed, the game finds them all waiting when it goes on.
    game.Signal(SIGSTOP);
    game.Keys(std::vector<std::string>(4000, "F11"), 0);
    game.Signal(SIGCONT);
    Pause(50ms);
    game.Signal(SIGTERM);
    EXPECT_EQ(game.Wait(), std::optional<int>(0)) << "the end waited for the switches";
    EXPECT_EQ(game.Errors(), "");
}

// What the desktop knows of the game: the window's class, by which a dock finds the desktop
// entry, and the icons of the desktop's theme, which the window's own and the scalable one
// must show as the same block.
class DesktopTest : public WindowTest {
  protected:
    std::vector<std::string> MorePrograms() const override { return {"rsvg-convert"}; }
};

std::string DesktopEntryValue(const std::string& key) {
    std::istringstream entry(
        FileBytes(fs::path(QUARRI_SOURCE_DIR) / "data" / "org.quarrifex.Quarrifex.desktop"));
    for (std::string line; std::getline(entry, line);) {
        if (line.starts_with(key + "=")) {
            return line.substr(key.size() + 1);
        }
    }
    return "";
}

// The window names the entry's StartupWMClass as its class and shows the 64-pixel icon's block;
// the scalable icon, drawn at each size of the theme, is the PNG of that size.
TEST_F(DesktopTest, TheWindowIsTheEntrysAndEveryIconTheBlock) {
    fs::create_directories(gameDir());
    Game game(*x, gameDir(), {"/nointro", "--scale", "1"});
    const fs::path icons(QUARRI_ICON_DIR);
    EXPECT_EQ(Difference(ReadPng(icons / "quarri-64.png"), game.Icon()), "");
    const std::string entryClass = DesktopEntryValue("StartupWMClass");
    EXPECT_NE(entryClass, "");
    EXPECT_EQ(game.WindowClass(), entryClass);
    game.CloseWindow();
    EXPECT_EQ(game.Wait(), std::optional<int>(0)) << game.Errors();
    for (const int side : {16, 32, 48, 64, 128, 256}) {
        const std::string size = std::to_string(side);
        const fs::path drawn = dir.path() / ("scalable-" + size + ".png");
        ASSERT_EQ(RunCommand({"rsvg-convert", "-w", size, "-h", size, "-o", drawn.string(),
                              (icons / "quarri.svg").string()})
                      .status,
                  0);
        EXPECT_EQ(Difference(ReadPng(icons / ("quarri-" + size + ".png")), ReadPng(drawn)), "")
            << "the scalable icon at " << size << " px";
    }
}

INSTANTIATE_TEST_SUITE_P(Presenters, WindowScaling,
                         testing::Values(std::map<std::string, std::string>{},
                                         std::map<std::string, std::string>{
                                             {"QUARRI_RENDERER", "software"}}),
                         [](const auto& tested) {
                             return tested.param.empty() ? std::string("WindowSurface")
                                                         : std::string("SoftwareRenderer");
                         });

// --- Sound ----------------------------------------------------------------------------------

// Waits until the disk driver's file holds `count` whole tones and some silence after the last,
// so that closing the window cuts none.
void WaitForTonesPlayedIn(const fs::path& file, std::size_t count) {
    WaitForRecording(
        file,
        [&](const std::vector<std::int16_t>& samples) {
            return TonesThenSilence(samples, count, 5);
        },
        std::to_string(count) + " tones and silence after them");
}

// The disk driver's file is complete once the game has ended.
std::vector<Tone> TonesPlayed(Game& game, const fs::path& file) {
    game.CloseWindow();
    EXPECT_EQ(game.Wait(), std::optional<int>(0)) << game.Errors();
    EXPECT_EQ(game.Errors(), "");
    return Tones(ReadSamples(file), SoundRate / 100);
}

// A menu answer sounds the falling tone on the sound device: 170 ms of pitch falling from
// 170 Hz to the lowest tone, exact in samples however the machine's threads were woken.
TEST_F(WindowTest, AMenuAnswerSoundsTheFallingTone) {
    auto expected = SimPictures("+30 Down Enter +60", {"/nointro"}, {});
    Game game(*x, gameDir(), {"/nointro", "--scale", "1"}, DiskSound());
    game.Window();
    game.Keys({"Down", "Return"});
    ExpectPicture(game, expected["final"], "the difficulty menu");
    WaitForTonesPlayedIn(dir.path() / "sound.raw", 1);
    const std::vector<Tone> tones = TonesPlayed(game, dir.path() / "sound.raw");
    ASSERT_EQ(tones.size(), 1u) << "not one tone on the sound device";
    EXPECT_EQ(SweepFault(tones.front(), FallingTone), "");
}

// --volume sets how loud the tones are, and F9, which the game never sees, silences them and
// brings them back while the game goes on: of three answers, the muted middle one is 170 ms of
// silence between two tones at half the loudness.
TEST_F(WindowTest, TheVolumeAndTheMuteKeySetHowLoudTheTonesAre) {
    auto difficulty = SimPictures("+30 Down Enter +60", {"/nointro"}, {});
    auto menu = SimPictures("", {"/nointro"}, {});
    Game game(*x, gameDir(), {"/nointro", "--scale", "1", "--volume", "50"}, DiskSound());
    game.Window();
    game.Keys({"Down", "Return"});
    ExpectPicture(game, difficulty["final"], "the difficulty menu");
    WaitForTonesPlayedIn(dir.path() / "sound.raw", 1);
    game.Keys({"F9", "Escape"});
    ExpectPicture(game, menu["final"], "back in the menu");
    // The menu is drawn once the muted answer's sweep has been stamped to its end, and the device,
    // which is given silence between tones too, renders each moment a latency (30 ms) later: the
    // answer is in the recording once it has grown by more than that.
    const std::size_t shown = ReadSamples(dir.path() / "sound.raw").size();
    WaitForRecording(
        dir.path() / "sound.raw",
        [&](const std::vector<std::int16_t>& samples) {
            return Tones(samples, SoundRate / 100).size() == 1 &&
                   samples.size() >= shown + SoundRate / 5;
        },
        "the muted answer, as silence");
    game.Keys({"F9", "Down", "Return"});
    ExpectPicture(game, difficulty["final"], "the difficulty menu again");
    WaitForTonesPlayedIn(dir.path() / "sound.raw", 2);
    const std::vector<Tone> tones = TonesPlayed(game, dir.path() / "sound.raw");
    ASSERT_EQ(tones.size(), 2u) << "the muted answer sounded, or another did not";
    EXPECT_EQ(tones[0].peak, 4000);
    EXPECT_EQ(tones[1].peak, 4000);
    EXPECT_GE(tones[1].Start() - (tones[0].Start() + tones[0].Length()), SoundRate * 170 / 1000)
        << "the muted tone was not played as silence";
}

struct SilentCase {
    const char* name;
    std::vector<std::string> args;
    const char* driver;
    const char* message; // the one line on standard error, or "" for none
};

void PrintTo(const SilentCase& silent, std::ostream* out) {
    *out << silent.name;
}

class SilentWindow : public WindowTest, public testing::WithParamInterface<SilentCase> {};

// Without sound, and where no sound device opens, the game goes on silent: with /nosound no
// device is ever opened, and a missing device is told in one line.
TEST_P(SilentWindow, PlaysOnWithoutADevice) {
    const SilentCase& silent = GetParam();
    auto expected = SimPictures("+30 Down Enter +60", silent.args, {});
    std::vector<std::string> args = silent.args;
    args.insert(args.end(), {"--scale", "1"});
    Game game(*x, gameDir(), args,
              {{"SDL_AUDIODRIVER", silent.driver},
               {"SDL_DISKAUDIOFILE", (dir.path() / "sound.raw").string()}});
    game.Window();
    game.Keys({"Down", "Return"});
    ExpectPicture(game, expected["final"], "the difficulty menu");
    // Ended, the game has opened every device it would.
    game.CloseWindow();
    EXPECT_EQ(game.Wait(), std::optional<int>(0)) << game.Errors();
    EXPECT_FALSE(fs::exists(dir.path() / "sound.raw")) << "a sound device was opened";
    const std::string errors = game.Errors();
    if (std::string(silent.message).empty()) {
        EXPECT_EQ(errors, "");
    } else {
        EXPECT_EQ(errors.find(silent.message), 0u) << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SilentWindow,
    testing::Values(SilentCase{"NoSoundOpensNoDevice", {"/nointro", "/nosound"}, "disk", ""},
                    SilentCase{"NoDeviceIsOneLine",
                               {"/nointro"},
                               "nosuchdriver",
                               "quarri: no sound device could be opened, playing silent"}),
    CaseName<SilentCase>);

// --- The command line -------------------------------------------------------------------------

struct CommandCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* mentioned; // on standard error for a refused command line
};

class WindowCommandLine : public testing::TestWithParam<CommandCase> {};

// Stands for a folder in the test's own that does not exist.
const std::string MissingFolder = "MISSING";

// A bad window option is one clear line and status 2, before anything starts or is written.
TEST_P(WindowCommandLine, RefusesABadWindowOption) {
    TempDir dir;
    const CommandCase& c = GetParam();
    // A folder that no other program can make meanwhile, as one outside the test's own may be
    // made by anyone, and the test, as root, may write into any folder there is.
    const auto missing = [&](std::string text) {
        const std::string::size_type at = text.find(MissingFolder);
        if (at != std::string::npos) {
            text.replace(at, MissingFolder.size(), (dir.path() / "missing").string());
        }
        return text;
    };
    std::vector<std::string> args;
    for (const std::string& arg : c.args) {
        args.push_back(missing(arg));
    }
    Finished run = RunWithoutDisplay(dir.path() / "game", args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("quarri: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(missing(c.mentioned)), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(FilesIn(dir.path() / "game"), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(dir.path() / "game.config"));
}

INSTANTIATE_TEST_SUITE_P(
    Bad, WindowCommandLine,
    testing::Values(
        CommandCase{"ScaleZero", {"--scale", "0"}, 2, "--scale"},
        CommandCase{"ScaleTooLarge", {"/nointro", "--scale", "17"}, 2, "17"},
        CommandCase{"ScaleNotANumber", {"--scale", "two"}, 2, "two"},
        CommandCase{"ScaleWithoutANumber", {"--scale"}, 2, "--scale"},
        CommandCase{"ScaleWithTrailingText", {"--scale=3x"}, 2, "3x"},
        CommandCase{"ScalePastAnInt", {"--scale", "2147483648"}, 2, "2147483648"},
        CommandCase{"ScalingUnknown", {"--scaling", "smooth"}, 2, "smooth"},
        CommandCase{"ScalingWithoutAWord", {"--scaling"}, 2, "--scaling"},
        CommandCase{"VolumeTooLoud", {"--volume", "101"}, 2, "101"},
        CommandCase{"VolumeNotANumber", {"--volume=half"}, 2, "half"},
        CommandCase{"ScaleOfElevenDigits", {"--scale=99999999999"}, 2, "99999999999"},
        CommandCase{"UnknownOption", {"--fullscreen", "--bogus"}, 2, "--bogus"},
        CommandCase{"RecordWithoutAFile", {"--record"}, 2, "--record"},
        CommandCase{"RecordIntoAnEmptyPath", {"--record="}, 2, "--record"},
        CommandCase{"RecordIntoAMissingFolder",
                    {"--record", "MISSING/game.qrp"},
                    5,
                    "MISSING/game.qrp: No such file or directory"},
        CommandCase{"RecordIntoAFolder", {"--record", "/tmp"}, 5, "/tmp: Is a directory"},
        CommandCase{
            "RecordIntoADevice", {"--record", "/dev/full"}, 5, "/dev/full: not a regular file"},
        CommandCase{"PlayAndRecord", {"--play", "a.qrp", "--record", "b.qrp"}, 2, "--record"},
        CommandCase{"PlayWithAGameOption", {"--play", "a.qrp", "/nosound"}, 2, "/nosound"}),
    CaseName<CommandCase>);

// The window's usage and options first, then the game's own syntax help as it prints it.
TEST(WindowCommandLineHelp, IsTheWindowOptionsFollowedByTheGamesOwn) {
    TempDir dir;
    SimRun gameHelp = RunSim(dir.path(), "", {"/?"});
    ASSERT_EQ(gameHelp.status, 0);
    for (const char* asked : {"--help", "-h"}) {
        Finished help = RunWithoutDisplay(dir.path() / "help", {"/nointro", asked, "--bogus"});
        EXPECT_EQ(help.status, 0) << asked;
        EXPECT_EQ(help.err, "") << asked;
        const std::string usage = "usage: quarri [window options] [game options]\n";
        ASSERT_EQ(help.out.rfind(usage, 0), 0u) << help.out;
        ASSERT_TRUE(help.out.ends_with("\n" + gameHelp.out)) << help.out;
        std::istringstream lines(
            help.out.substr(usage.size(), help.out.size() - usage.size() - gameHelp.out.size()));
        std::vector<std::string> options;
        for (std::string line; std::getline(lines, line);) {
            // A line that goes on from the one before starts with blanks only.
            if (line.starts_with("  -")) {
                options.push_back(line.substr(0, line.find(':')));
            }
        }
        EXPECT_EQ(options,
                  (std::vector<std::string>{"  --scale n    ", "  --scaling m  ", "  --volume n   ",
                                            "  --fullscreen ", "  --data-dir d ", "  --config f   ",
                                            "  --record f   ", "  --play f     ", "  --help, -h   ",
                                            "  --version    "}));
    }
    EXPECT_FALSE(fs::exists(dir.path() / "help" / "TopTen.dat"));

    Finished version = RunWithoutDisplay(dir.path() / "version", {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "quarri " + QuarriVersion + "\nQuarrifex Version 1.1 13-12-1996\n");
}

struct GameHelpCase {
    const char* name;
    std::vector<std::string> args;
    const char* help; // the game's arguments that print the same
};

class GameHelpFirst : public testing::TestWithParam<GameHelpCase> {};

// "/?" and "/nf" print the game's help and end wherever they stand, before anything else on the
// command line is judged; the first of them counts, as in the game, where a value is an argument
// too.
TEST_P(GameHelpFirst, PrintsItBeforeAnyWindowOptionIsJudged) {
    TempDir dir;
    const SimRun expected = RunSim(dir.path(), "", {GetParam().help});
    ASSERT_EQ(expected.status, 0);
    const Finished run = RunWithoutDisplay(dir.path() / "game", GetParam().args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, expected.out);
    EXPECT_FALSE(fs::exists(dir.path() / "game" / "TopTen.dat"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GameHelpFirst,
    testing::Values(GameHelpCase{"BeforeAnUnknownOption", {"/?", "--bogus"}, "/?"},
                    GameHelpCase{"AfterABadScale", {"--scale", "99", "/nf"}, "/nf"},
                    GameHelpCase{"AsTheValueOfAGameOption", {"/hq", "/?"}, "/?"},
                    GameHelpCase{"AsTheValueOfAWindowOption", {"--scale", "/nf"}, "/nf"},
                    GameHelpCase{"TheFirstOfTwo", {"/hq", "7", "/nf", "--help", "/?"}, "/nf"},
                    GameHelpCase{"AfterTheEndOfTheWindowOptions", {"--", "/?"}, "/?"}),
    CaseName<GameHelpCase>);

} // namespace
