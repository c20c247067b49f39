// quarri's data folder and config file, with the real window under Xvfb: where the game keeps its
// files, how a folder that cannot be used ends the start, and what the config file sets.
#include "window_fixture.h"
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A screen that holds the window at scale 2 and the sizes the tests resize it to.
class DataConfigTest : public WindowTest {
  protected:
    std::string Screen() const override { return "1600x1200x24"; }

    Picture SimMenu() {
        fs::create_directories(dir / "sim");
        const SimRun run = RunSim(dir / "sim", "", {"/nointro"}, {"--screenshot", "menu.png"});
        EXPECT_EQ(run.status, 0) << run.err;
        return ReadPng(dir / "sim" / "menu.png");
    }

    void CloseAndExpectAnOrderlyEnd(Game& game) {
        game.CloseWindow();
        EXPECT_EQ(game.Wait(), std::optional<int>(0)) << game.Errors();
    }
};

// Started from a folder it may not write, with a table copied into its data folder as the
// README says, the game enters a score into that table, saves a screenshot and the run's replays
// beside it and leaves the folder it started in as it was.
TEST_F(DataConfigTest, PlaysFromAReadOnlyFolderAndKeepsItsFilesInTheDataFolder) {
    const std::vector<std::string> args = {"/nointro", "/nosound", "/only", "7"};
    const std::string keys = "+30 Down Enter +60 shot:difficulty.png Enter +60 shot:round.png "
                             "PgDn +60 shot:landed.png q +400 shot:dialog.png text:Ann Enter +60 "
                             "shot:entered.png ";
    fs::create_directories(dir / "sim");
    WriteBytes(dir / "sim" / "TopTen.dat", TopTenOfZeros());
    const SimRun sim = RunSim(dir / "sim", keys + "Up Enter +100 Esc", args);
    ASSERT_EQ(sim.status, 0) << sim.err;

    const fs::path start = dir / "start";
    const fs::path data = dir / "xdg data" / "quarrifex";
    fs::create_directories(start);
    fs::create_directories(data);
    WriteBytes(data / "TopTen.dat", TopTenOfZeros());
    fs::permissions(start, fs::perms::owner_read | fs::perms::owner_exec);
    {
        std::vector<std::string> gameArgs = args;
        gameArgs.insert(gameArgs.end(), {"--scale", "1"});
        Game game(*x, start, gameArgs, {{"XDG_DATA_HOME", (dir / "xdg data").string()}});
        game.Window();
        const auto step = [&](const std::vector<std::string>& typed, const char* shot,
                              const char* what) {
            game.Keys(typed);
            ExpectPicture(game, ReadPng(dir / "sim" / shot), what);
        };
        step({"Down", "Return"}, "difficulty.png", "the difficulty menu");
        step({"Return"}, "round.png", "the round's first piece");
        // Keys typed while a piece lands are thrown away.
        step({"Next"}, "landed.png", "the next piece");
        step({"q"}, "dialog.png", "the top-ten dialog");
        game.Type("Ann");
        step({"Return"}, "entered.png", "the menu after the entry");
        game.Keys({"F12"});
        EXPECT_TRUE(WaitUntil([&] { return !!WholePng(data / "quarri-0001.png"); }, 10s))
            << "F12 wrote no screenshot into the data folder";
        CloseAndExpectAnOrderlyEnd(game);
        EXPECT_EQ(game.Errors(), "");
    }
    fs::permissions(start, fs::perms::owner_all);
    EXPECT_EQ(ReadBytes(data / "TopTen.dat"), ReadBytes(dir / "sim" / "TopTen.dat"));
    std::vector<std::string> files = FilesIn(data);
    ASSERT_EQ(files.size(), 5u) << testing::PrintToString(files);
    EXPECT_TRUE(files[4].starts_with("replays/") && EntryReplayScore(files[4].substr(8), "Ann"))
        << files[4];
    files.pop_back();
    EXPECT_EQ(files,
              (std::vector<std::string>{"TopTen.dat", "last.qrp", "quarri-0001.png", "replays"}));
    EXPECT_EQ(FilesIn(start), std::vector<std::string>{});
}

// The folder the game would play in when nothing says otherwise is made with its parents.
TEST_F(DataConfigTest, TheDefaultDataFolderIsMadeBelowXdgDataHome) {
    const fs::path xdg = dir / "a" / "b";
    Game game(*x, dir / "start", {"/nointro", "--scale", "1"}, {{"XDG_DATA_HOME", xdg.string()}});
    ExpectPicture(game, SimMenu(), "the main menu");
    CloseAndExpectAnOrderlyEnd(game);
    EXPECT_EQ(FilesIn(xdg), (std::vector<std::string>{"quarrifex", "quarrifex/TopTen.dat",
                                                      "quarrifex/last.qrp"}));
    EXPECT_EQ(ReadBytes(xdg / "quarrifex" / "TopTen.dat"), DefaultTopTenBytes());
    EXPECT_EQ(FilesIn(dir / "start"), std::vector<std::string>{});
}

// On the first start the config file is written with every setting at its default; read
// again on the next, it says nothing and is left byte for byte as it was.
TEST_F(DataConfigTest, TheFirstStartWritesTheConfigAndTheNextLeavesItAlone) {
    const fs::path file = dir / "config home" / "quarrifex" / "quarri.cfg";
    const std::map<std::string, std::string> env = {
        {"XDG_CONFIG_HOME", (dir / "config home").string()}};
    std::string written;
    for (int run = 0; run < 2; ++run) {
        Game game(*x, dir / "game", {"--scale", "1"}, env);
        game.Window();
        if (run == 1) {
            EXPECT_EQ(ReadBytes(file), written);
        }
        written = ReadBytes(file);
        CloseAndExpectAnOrderlyEnd(game);
        EXPECT_EQ(game.Errors(), "");
    }
    for (const char* setting :
         {"\nscale = fit\n", "\nfullscreen = no\n", "\nscaling = auto\n", "\nvolume = 100\n",
          "\nintro = yes\n", "\nsound = yes\n", "\nslow_machine = no\n",
          "\npanel_colour = default\n", "\npause_on_focus_loss = yes\n"}) {
        const std::size_t at = written.find(setting);
        ASSERT_NE(at, std::string::npos) << setting << " in " << written;
        EXPECT_EQ(written.rfind("\n# ", at), written.rfind('\n', at - 1)) << setting;
    }
    EXPECT_EQ(FilesIn(file.parent_path()), std::vector<std::string>{"quarri.cfg"});
}

// A setting of the file takes effect, the command line wins over it, and a line that does
// not read is one line on standard error with the default in its place, the file untouched.
TEST_F(DataConfigTest, TheConfigSetsTheStartAndTheCommandLineWins) {
    const fs::path file = dir / "mine.cfg";
    const std::string text = "# my own settings\nscale = 2\r\nintro = no\nvolume = loud\n";
    WriteBytes(file, text);
    const Picture menu = SimMenu();
    {
        Game game(*x, dir / "game", {"--config", file.string()});
        ExpectPicture(game, Placed(menu, 2, 0, 0, 1280, 960), "the menu at scale 2, no title");
        CloseAndExpectAnOrderlyEnd(game);
        EXPECT_EQ(game.Errors(), "quarri: " + file.string() +
                                     ":4: volume must be a whole number from 0 to 100, not "
                                     "\"loud\"\n");
    }
    {
        Game game(*x, dir / "game", {"--config=" + file.string(), "--scale=1"});
        ExpectPicture(game, menu, "the menu at scale 1");
        CloseAndExpectAnOrderlyEnd(game);
    }
    EXPECT_EQ(ReadBytes(file), text);
}

// Two games open on one data folder, each on a display of its own, ten rounds played at once in
// both, every game an entry: in each round one game at Difficult earns 3 points and the other at
// Normal 2, turn about. Whatever the order of the saves within a round, the table is the one the
// simulator leaves when the twenty games are played one after another: the ten entries of 3
// points, by round. Both windows end well.
TEST_F(DataConfigTest, TwoGamesOnOneFolderKeepEveryEntry) {
    std::vector<EntryGame> games[2];
    for (int round = 1; round <= 10; ++round) {
        games[0].push_back({"AA" + std::to_string(round), round % 2 == 1 ? 2 : 1});
        games[1].push_back({"BB" + std::to_string(round), round % 2 == 1 ? 1 : 2});
    }
    std::vector<StepPictures> pictures[2] = {EntryPictures(games[0]), EntryPictures(games[1])};
    ASSERT_FALSE(HasFailure());
    std::vector<EntryGame> inTurn;
    for (std::size_t round = 0; round < 10; ++round) {
        inTurn.push_back(games[0][round]);
        inTurn.push_back(games[1][round]);
    }
    const std::string expected = TablesInTurn(inTurn).back();
    ASSERT_FALSE(HasFailure());
    ASSERT_NE(expected.find("AA9"), std::string::npos);
    ASSERT_NE(expected.find("BB10"), std::string::npos);

    fs::create_directories(gameDir());
    WriteBytes(gameDir() / "TopTen.dat", TopTenOfZeros());
    const std::vector<std::string> args = {"/nointro", "/only", "1", "--scale", "1"};
    const Environment silent = {{"SDL_AUDIODRIVER", "dummy"}};
    const XServer otherDisplay;
    Game first(*x, gameDir(), args, silent);
    Game second(otherDisplay, gameDir(), args, silent);
    for (std::size_t round = 0; round < 10 && !HasFailure(); ++round) {
        std::thread other([&] { PlayAnEntry(second, pictures[1][round], games[1][round]); });
        PlayAnEntry(first, pictures[0][round], games[0][round]);
        other.join();
    }
    CloseAndExpectAnOrderlyEnd(first);
    CloseAndExpectAnOrderlyEnd(second);
    EXPECT_EQ(ReadBytes(gameDir() / "TopTen.dat"), expected);
}

// Standard error a pipe whose reader has gone: the config's line cannot be written, and the game
// plays on and keeps its run as ever, where the broken pipe's signal would have ended it.
TEST_F(DataConfigTest, AClosedStandardErrorEndsNothing) {
    const fs::path file = dir / "mine.cfg";
    WriteBytes(file, "intro = no\nvolume = loud\n");
    const Picture menu = SimMenu();
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    close(pipeEnds[0]);
    Game game(*x, dir / "game", {"--config", file.string(), "--scale=1"}, {}, pipeEnds[1]);
    close(pipeEnds[1]);
    ExpectPicture(game, menu, "the menu after the line that could not be written");
    CloseAndExpectAnOrderlyEnd(game);
    EXPECT_TRUE(fs::exists(dir / "game" / "last.qrp"));
}

// A window resized by hand and closed opens at that size next time, and one switched to full
// screen starts in full screen, with every other byte of the config file as it was. A run that
// changes nothing writes nothing, also when the command line gave it another scale.
TEST_F(DataConfigTest, TheWindowStartsAsThePlayerLeftIt) {
    const fs::path file = dir / "mine.cfg";
    WriteBytes(file, "# mine\r\nscale = 1\r\nvolume = 50\r\n");
    const std::vector<std::string> args = {"/nointro", "--config", file.string()};
    const Picture menu = SimMenu();
    const ScaledView resized{1100, 825, {0, 0, 1100, 825}, Look::Sharp};
    {
        Game game(*x, dir / "game", args);
        ExpectPicture(game, menu, "the menu at scale 1");
        RunCommand({"xdotool", "windowsize", game.Window(), "1100", "825"}, x->Display());
        ExpectScaled([&] { return game.Shot(); }, menu, resized, "the window made larger");
        CloseAndExpectAnOrderlyEnd(game);
        EXPECT_EQ(game.Errors(), "");
    }
    EXPECT_EQ(ReadBytes(file), "# mine\r\nscale = 1100x825\r\nvolume = 50\r\n");
    {
        Game game(*x, dir / "game", args);
        ExpectScaled([&] { return game.Shot(); }, menu, resized, "opened at that size");
        game.Keys({"F11"});
        ExpectScaled([&] { return x->Shot(); }, menu, {1600, 1200, {0, 0, 1600, 1200}, Look::Sharp},
                     "the whole screen");
        CloseAndExpectAnOrderlyEnd(game);
    }
    const std::string fullscreen =
        "# mine\r\nscale = 1100x825\r\nvolume = 50\r\nfullscreen = yes\r\n";
    EXPECT_EQ(ReadBytes(file), fullscreen);
    {
        std::vector<std::string> oneRun = args;
        oneRun.insert(oneRun.end(), {"--scale", "1", "--scaling", "integer"});
        Game game(*x, dir / "game", oneRun);
        ExpectPicture(game, Placed(menu, 2, 160, 120, 1600, 1200),
                      "the menu on the whole screen by whole steps");
        CloseAndExpectAnOrderlyEnd(game);
    }
    EXPECT_EQ(ReadBytes(file), fullscreen);
}

// Runs quarri without a display as a user who may not write the folders the test made (as
// nobody when the test runs as root, which may write anywhere).
Finished RunAsAnotherUser(const fs::path& dir, const std::vector<std::string>& args) {
    // Opened here, as the other user may not make files beside the folder.
    const fs::path err = dir.string() + ".other.stderr";
    const int errorFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The other user may not reach the build folder, so it runs a copy beside the test's folder.
    const fs::path program = dir.parent_path() / "quarri";
    fs::copy_file(QUARRI_PATH, program, fs::copy_options::overwrite_existing);
    fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
    const pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            _exit(126);
        }
        if (chdir(dir.c_str()) != 0) {
            _exit(127);
        }
        dup2(errorFd, STDERR_FILENO);
        unsetenv("DISPLAY");
        setenv("QUARRI_ERROR_BOX", "no", 1);
        std::vector<std::string> argv = {program.string()};
        argv.insert(argv.end(), args.begin(), args.end());
        execv(program.c_str(), ArgvOf(argv).data());
        _exit(127);
    }
    close(errorFd);
    int wstatus = 0;
    waitpid(child, &wstatus, 0);
    return {WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus), "",
            ReadBytes(err)};
}

// A data folder that cannot be made or written stops the start with status 5 and one line
// naming it, before any window or config file.
TEST(DataFolder, ThatCannotBeUsedIsOneLineAndStatusFive) {
    TempDir dir;
    WriteBytes(dir / "file", "x");
    const Finished belowAFile =
        RunWithoutDisplay(dir / "game", {"/nointro", "--data-dir", (dir / "file/sub").string()});
    EXPECT_EQ(belowAFile.status, 5);
    EXPECT_EQ(belowAFile.err, "quarri: cannot use the data folder " + (dir / "file/sub").string() +
                                  ": Not a directory\n");
    const Finished xdgBelowAFile =
        RunWithoutDisplay(dir / "game", {"/nointro"}, {{"XDG_DATA_HOME", (dir / "file").string()}});
    EXPECT_EQ(xdgBelowAFile.status, 5);
    EXPECT_EQ(xdgBelowAFile.err, "quarri: cannot use the data folder " +
                                     (dir / "file/quarrifex").string() + ": Not a directory\n");
    EXPECT_FALSE(fs::exists(dir / "game.config"));

    fs::create_directories(dir / "game");
    fs::create_directories(dir / "locked");
    WriteBytes(dir / "empty.cfg", "");
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
    fs::permissions(dir / "empty.cfg",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    fs::permissions(dir / "game", fs::perms::all);
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
    const Finished locked =
        RunAsAnotherUser(dir / "game", {"--config", (dir / "empty.cfg").string(), "--data-dir",
                                        (dir / "locked").string()});
    EXPECT_EQ(locked.status, 5);
    EXPECT_EQ(locked.err, "quarri: cannot use the data folder " + (dir / "locked").string() +
                              ": Permission denied\n");
    EXPECT_EQ(FilesIn(dir / "locked"), std::vector<std::string>{});
    EXPECT_EQ(FilesIn(dir / "game"), std::vector<std::string>{});
}

struct PathOptionCase {
    const char* name;
    std::vector<std::string> args;
    const char* message;
};

class PathOptions : public testing::TestWithParam<PathOptionCase> {};

TEST_P(PathOptions, WithoutAPathAreRefusedInOneLine) {
    TempDir dir;
    const Finished run = RunWithoutDisplay(dir / "game", GetParam().args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, std::string("quarri: ") + GetParam().message + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Bad, PathOptions,
    testing::Values(
        PathOptionCase{
            "DataDirAtTheEnd", {"/nointro", "--data-dir"}, "--data-dir needs a value after it"},
        PathOptionCase{
            "EmptyDataDir", {"--data-dir="}, "--data-dir needs a path, not an empty one"},
        PathOptionCase{"EmptyConfig", {"--config", ""}, "--config needs a path, not an empty one"}),
    CaseName<PathOptionCase>);

} // namespace
