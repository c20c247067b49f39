// Replays and the real window: a game played and recorded in it plays again the same on the
// simulator and in the window, a run recorded on the simulator plays in the window, its jumps land
// on the picture and the sound of their moment, and a file that is no replay is refused.
#include "platform/replay.h"
#include "platform/replay_format.h"
#include "platform/replay_records.h"
#include "sound_server.h"
#include "sound_stream.h"
#include "window_fixture.h"
#include <algorithm>
#include <atomic>
#include <csignal>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string_view>
#include <thread>

namespace {

namespace fs = std::filesystem;

std::size_t PictureHash(const Picture& picture) {
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(picture.pixels.data()),
                         picture.pixels.size() * sizeof(std::uint32_t)));
}

// The pictures quarri-sim --frames wrote, in their order: their hashes, as a run has hundreds.
struct Frames {
    std::vector<std::size_t> hashes;
    fs::path last;
};

Frames ReadFrames(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    Frames frames;
    for (const fs::path& file : files) {
        EXPECT_TRUE(MatchesDigitPattern(file.filename().string(), "999999-9999999.png")) << file;
        frames.hashes.push_back(PictureHash(ReadPng(file)));
    }
    if (!files.empty()) {
        frames.last = files.back();
    }
    return frames;
}

// The table of TopTen.dat, place 1 first, as the dump gives it.
nlohmann::json TableOf(const std::string& bytes) {
    nlohmann::json table = nlohmann::json::array();
    for (int record = 9; record >= 0 && bytes.size() >= 130; --record) {
        const std::string entry = bytes.substr(static_cast<std::size_t>(record) * 13, 13);
        const std::size_t length = std::min<std::size_t>(static_cast<std::uint8_t>(entry[0]), 9);
        const int score =
            static_cast<std::uint8_t>(entry[11]) | static_cast<std::uint8_t>(entry[12]) << 8;
        table.push_back({{"name", entry.substr(1, length)}, {"score", score}});
    }
    return table;
}

std::string WholeSeconds(std::uint64_t ms) {
    const std::string seconds = std::to_string(ms / 1000 % 60);
    return std::to_string(ms / 60000) + ":" + (seconds.size() < 2 ? "0" : "") + seconds;
}

class ReplayTest : public WindowTest {
  protected:
    std::string Title(Game& game) {
        std::string name =
            RunCommand({"xdotool", "getwindowname", game.Window()}, x->Display()).out;
        while (!name.empty() && name.back() == '\n') {
            name.pop_back();
        }
        return name;
    }

    // The title of a replay shown at this speed, paused or not, whatever its position.
    void ExpectTitle(Game& game, const std::string& speed) {
        const auto isTitle = [&speed](const std::string& title) {
            return title.starts_with("Quarrifex - replay ") &&
                   title.find(" / ") != std::string::npos && title.ends_with(", " + speed);
        };
        EXPECT_TRUE(WaitUntil([&] { return isTitle(Title(game)); }, 10s))
            << "the title is \"" << Title(game) << "\", not one of a replay at " << speed;
    }

    // Waits for the title of the replay paused at `ms` of `lengthMs` at this speed; in a new
    // window where a jump back started the viewer again.
    void ExpectPausedAt(Game& game, std::uint64_t ms, std::uint64_t lengthMs,
                        const std::string& speed, bool newWindow) {
        const std::string title = "Quarrifex - replay " + WholeSeconds(ms) + " / " +
                                  WholeSeconds(lengthMs) + ", " + speed + ", paused";
        EXPECT_TRUE(WaitUntil(
            [&] {
                if (newWindow) {
                    game.ForgetWindow();
                }
                return Title(game) == title;
            },
            15s))
            << "the title is \"" << Title(game) << "\", not \"" << title << "\"";
    }

    // The window's picture once it has settled: a paused replay presents what it had drawn
    // within a frame, and then nothing more.
    Picture SettledShot(Game& game) {
        Picture shot = game.Shot();
        EXPECT_TRUE(WaitUntil(
            [&] {
                const Picture again = game.Shot();
                const bool same = again == shot;
                shot = again;
                return same;
            },
            10s, 100ms))
            << "the window's picture did not settle within 10 s";
        return shot;
    }

    // Pauses the replay, finds its picture among the simulator's frames, no earlier than the
    // last one found, and lets it go on.
    void PauseAndCompare(Game& game, const Frames& frames, std::size_t& at, int speed) {
        game.Keys({"space"});
        const std::string playing = std::to_string(speed) + "x";
        ExpectTitle(game, playing + ", paused");
        const std::size_t hash = PictureHash(SettledShot(game));
        const auto found =
            std::find(frames.hashes.begin() + static_cast<long>(at), frames.hashes.end(), hash);
        EXPECT_NE(found, frames.hashes.end())
            << "the paused window shows no picture of the simulator's after frame " << at;
        if (found != frames.hashes.end()) {
            at = static_cast<std::size_t>(found - frames.hashes.begin());
        }
        game.Keys({"space"});
        ExpectTitle(game, playing);
    }

    fs::path tmp() {
        fs::create_directories(dir.path() / "tmp");
        return dir.path() / "tmp";
    }
};

// Unlimited Time, a piece dropped, q and the name "Tes/ter" into the top ten, played in the window
// with --record; the window is closed once the table shows the entry. On the simulator the replay
// ends with the same table, score, well and picture as the window and as the simulator's own run
// of the same keys, and in the window again, paused now and then and for a while at twice the
// speed, it shows the simulator's pictures in their order, sounds the menu's tone, ends with the
// same picture and leaves the viewer's own folder as it was.
TEST_F(ReplayTest, AGameRecordedInTheWindowPlaysTheSameOnTheSimulatorAndInTheWindow) {
    const std::vector<std::string> args = {"/nointro", "/only", "1"};
    WriteBytes(simDir() / "TopTen.dat", TopTenOfZeros());
    auto expected = SimPictures("+30 Down Enter +60 shot:difficulty.png Enter +60 shot:round.png "
                                "PgDn +60 shot:landed.png q +400 shot:dialog.png text:Tes/ter "
                                "Enter +60 shot:entered.png",
                                args, {"difficulty", "round", "landed", "dialog", "entered"});
    ASSERT_FALSE(HasFailure());
    fs::create_directories(gameDir());
    WriteBytes(gameDir() / "TopTen.dat", TopTenOfZeros());
    const fs::path recorded = dir.path() / "game.qrp";
    Picture last;
    {
        std::vector<std::string> gameArgs = args;
        gameArgs.insert(gameArgs.end(), {"--scale", "1", "--record", recorded.string()});
        Game game(*x, gameDir(), gameArgs, DiskSound());
        game.Window();
        // Each key once the tone before it has been heard: a key that comes while the game is
        // still ahead of its tone's end starts the next tone right at that end, and the two,
        // with no silence between, would sound as one in the replay as they do here.
        const auto heard = [&](std::size_t tones) {
            WaitForRecording(
                dir.path() / "sound.raw",
                [&](const std::vector<std::int16_t>& samples) {
                    return TonesThenSilence(samples, tones, 5);
                },
                std::to_string(tones) + " tones and silence after them");
        };
        game.Keys({"Down", "Return"});
        ExpectPicture(game, expected["difficulty"], "the difficulty menu");
        heard(1);
        game.Keys({"Return"});
        ExpectPicture(game, expected["round"], "the round's first piece");
        heard(2);
        game.Keys({"Next"});
        // Keys typed while a piece lands are thrown away.
        ExpectPicture(game, expected["landed"], "the next piece");
        heard(3);
        game.Keys({"q"});
        ExpectPicture(game, expected["dialog"], "the top-ten dialog");
        game.Type("Tes/ter");
        game.Keys({"Return"});
        ExpectPicture(game, expected["entered"], "the table with the entry");
        // The replay's last picture then lasts long enough for the test to see it.
        Pause(4s);
        last = game.Shot();
        game.CloseWindow();
        ASSERT_EQ(game.Wait(), std::optional<int>(0)) << game.Errors();
        EXPECT_EQ(game.Errors(), "");
    }
    const std::string replay = ReadBytes(recorded);
    ASSERT_FALSE(replay.empty());
    const std::vector<std::string> kept = FilesIn(gameDir() / "replays");
    ASSERT_EQ(kept.size(), 1u) << "not one replay for the one entry";
    const std::optional<int> score = EntryReplayScore(kept[0], "Tes_ter");
    ASSERT_TRUE(score) << kept[0];
    EXPECT_EQ(ReadBytes(gameDir() / "replays" / kept[0]), replay);
    EXPECT_FALSE(fs::exists(gameDir() / "last.qrp")) << "--record names the run's file instead";
    const std::string table = ReadBytes(gameDir() / "TopTen.dat");

    fs::create_directories(dir.path() / "played");
    const SimRun played = RunCommand(
        dir.path() / "played", {QUARRI_SIM_PATH, "--play", recorded.string(), "--dump", "dump.json",
                                "--screenshot", "final.png", "--frames", "frames"});
    ASSERT_EQ(played.status, 0) << played.err;
    // The simulator's own run of the same keys ended where the window did.
    EXPECT_EQ(table, ReadBytes(simDir() / "TopTen.dat"));
    const nlohmann::json same = nlohmann::json::parse(ReadBytes(simDir() / "dump.json"));
    for (const char* key : {"score", "well", "stack_top", "lines_done", "top_ten"}) {
        EXPECT_EQ(played.dump[key], same[key]) << key;
    }
    EXPECT_EQ(played.dump["top_ten"], TableOf(table));
    const nlohmann::json made = {{"name", "Tes/ter"}, {"score", *score}};
    EXPECT_NE(std::find(played.dump["top_ten"].begin(), played.dump["top_ten"].end(), made),
              played.dump["top_ten"].end())
        << "the entry's file name has another score than the table";
    EXPECT_EQ(Difference(last, ReadPng(dir.path() / "played" / "final.png")), "");
    const Frames frames = ReadFrames(dir.path() / "played" / "frames");
    ASSERT_FALSE(frames.hashes.empty());
    EXPECT_EQ(Difference(last, ReadPng(frames.last)), "") << "the last frame";

    const fs::path viewer = dir.path() / "viewer";
    fs::create_directories(viewer);
    WriteBytes(viewer / "TopTen.dat", DefaultTopTenBytes());
    Environment env = {{"SDL_AUDIODRIVER", "disk"},
                       {"SDL_DISKAUDIOFILE", (dir.path() / "played.raw").string()},
                       {"TMPDIR", tmp().string()}};
    Game game(*x, viewer, {"--scale", "1", "--play", recorded.string()}, env);
    ExpectTitle(game, "1x");
    std::size_t at = 0;
    Pause(1s);
    PauseAndCompare(game, frames, at, 1);
    game.Keys({"Right"});
    ExpectTitle(game, "2x");
    Pause(500ms);
    PauseAndCompare(game, frames, at, 2);
    game.Keys({"Left"});
    ExpectTitle(game, "1x");
    Pause(1s);
    PauseAndCompare(game, frames, at, 1);
    ExpectPicture(game, last, "the replay's last picture");
    EXPECT_EQ(game.Wait(15s), std::optional<int>(0)) << game.Errors();
    EXPECT_EQ(game.Errors(), "");
    EXPECT_EQ(FilesIn(viewer), (std::vector<std::string>{"TopTen.dat"}));
    EXPECT_EQ(ReadBytes(viewer / "TopTen.dat"), DefaultTopTenBytes());
    EXPECT_EQ(FilesIn(tmp()), std::vector<std::string>{}) << "the replay's folder was left";
    const std::vector<Tone> tones = Tones(ReadSamples(dir.path() / "played.raw"), SoundRate / 100);
    ASSERT_FALSE(tones.empty()) << "the replay was silent";
    EXPECT_EQ(SweepFault(tones.front(), FallingTone), "");
}

// A run recorded on the simulator plays in the window to the simulator's last picture. Paused, it
// sleeps without waking, F12 writes its picture into the viewer's data folder, and the speed keys
// change only the title.
TEST_F(ReplayTest, ARunRecordedOnTheSimulatorPlaysInTheWindow) {
    const std::vector<std::string> args = {"/nointro", "/only", "1", "/nosound"};
    WriteBytes(simDir() / "TopTen.dat", TopTenOfZeros());
    // Esc does nothing in the main menu: the last picture lasts 3 s before the run ends.
    const SimRun recorded = RunSim(
        simDir(), "+30 Down Enter +60 Enter +60 PgDn PgDn +60 q +400 text:Sim Enter +300 Esc", args,
        {"--record", "sim.qrp", "--screenshot", "final.png"});
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    const Picture last = ReadPng(simDir() / "final.png");

    const fs::path viewer = dir.path() / "viewer";
    fs::create_directories(viewer);
    Game game(*x, viewer, {"--scale", "1", "--play", (simDir() / "sim.qrp").string()},
              {{"TMPDIR", tmp().string()}});
    game.Window();
    game.Keys({"space"});
    ExpectTitle(game, "1x, paused");
    const Picture paused = SettledShot(game);
    // Paused, nothing is due: the game sleeps until an event comes, however long it is left.
    EXPECT_TRUE(WaitUntilAsleepWithoutEnd(game.Pid())) << "a paused replay keeps waking the game";
    Pause(3s);
    EXPECT_TRUE(WaitUntilAsleepWithoutEnd(game.Pid(), 0ms)) << "a paused replay woke the game";
    game.Keys({"F12"});
    const fs::path screenshot = viewer / "quarri-0001.png";
    std::optional<Picture> shot;
    ASSERT_TRUE(WaitUntil([&] { return !!(shot = WholePng(screenshot)); }, 10s))
        << "F12 wrote nothing";
    EXPECT_EQ(Difference(paused, *shot), "") << "F12's picture is not the paused replay's";
    game.Keys({"Right", "Right", "Right", "Right", "Right"});
    ExpectTitle(game, "16x, paused");
    game.Keys({"Left"});
    ExpectTitle(game, "8x, paused");
    game.Keys({"Left", "Left", "Left", "Left"});
    ExpectTitle(game, "1x, paused");
    game.Keys({"space"});
    ExpectTitle(game, "1x");
    ExpectPicture(game, last, "the simulator's last picture");
    EXPECT_EQ(game.Wait(15s), std::optional<int>(recorded.status)) << game.Errors();
    EXPECT_EQ(FilesIn(viewer), std::vector<std::string>{"quarri-0001.png"})
        << "the viewer's folder was written";
    EXPECT_EQ(FilesIn(tmp()), std::vector<std::string>{}) << "the replay's folder was left";
}

// A tour file's level played in the window, minimised for 5 s while its first piece falls: the
// replay holds the tour file the run read, and leaves out the time the game stood still, so the
// simulator plays it to the same picture at least 4 s sooner than the window took.
TEST_F(ReplayTest, HoldsTheFilesReadAndLeavesOutTheTimeStoodStill) {
    fs::create_directories(gameDir());
    WriteBytes(gameDir() / "QUAD.QTL", FourRowLevel());
    WriteBytes(simDir() / "QUAD.QTL", FourRowLevel());
    const std::vector<std::string> args = {"/nointro", "/only", "1", "/nosound"};
    const auto started = std::chrono::steady_clock::now();
    Picture last;
    {
        Game game(*x, gameDir(), {"/nointro", "/only", "1", "/nosound", "--scale", "1"});
        LoadTourFile(game, "quad", args);
        game.Keys({"Return"});
        Pause(500ms);
        game.MarkMinimised(true);
        Pause(5s);
        game.MarkMinimised(false);
        Pause(1s);
        last = SettledShot(game);
        game.CloseWindow();
        ASSERT_EQ(game.Wait(), std::optional<int>(0)) << game.Errors();
    }
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);
    fs::create_directories(dir.path() / "played");
    const SimRun played = RunCommand(dir.path() / "played",
                                     {QUARRI_SIM_PATH, "--play", (gameDir() / "last.qrp").string(),
                                      "--dump", "dump.json", "--screenshot", "final.png"});
    ASSERT_EQ(played.status, 0) << played.err;
    EXPECT_EQ(played.dump["tour_file"], "quad.qtl");
    EXPECT_EQ(Difference(last, ReadPng(dir.path() / "played" / "final.png")), "");
    EXPECT_LE(played.dump["elapsed_ms"].get<long long>() + 4000, took.count())
        << "the replay kept the time the window was away";
}

// The data folder as a kill at that moment would leave it: the table, the last replay and how
// many entries' replays there are, and how many entries the window had made by then.
struct Moment {
    int entriesMade;
    std::string table;
    std::string replay;
    std::size_t entryReplays;
};

// Looks at the data folder every few milliseconds until told to stop.
class FolderWatch {
  public:
    explicit FolderWatch(fs::path where) : folder(std::move(where)), watch([this] { Run(); }) {}
    ~FolderWatch() { Stop(); }
    void Made(int entries) { entriesMade = entries; }
    const std::vector<Moment>& Stop() {
        stop = true;
        if (watch.joinable()) {
            watch.join();
        }
        return moments;
    }

  private:
    void Run() {
        while (!stop) {
            const int made = entriesMade;
            std::error_code none;
            const auto kept = fs::directory_iterator(folder / "replays", none);
            moments.push_back({made, ReadBytes(folder / "TopTen.dat"),
                               ReadBytes(folder / "last.qrp"),
                               static_cast<std::size_t>(std::distance(kept, {}))});
            std::this_thread::sleep_for(5ms);
        }
    }
    fs::path folder;
    std::atomic<int> entriesMade = 0;
    std::atomic<bool> stop = false;
    std::vector<Moment> moments;
    std::thread watch;
};

// What a kill -9, an out-of-memory kill or a power cut leaves is what the data folder holds at
// that moment, so the folder is looked at every few milliseconds of a run of two entries, which
// is then killed outright: at every moment the table is whole and one the run saved, with every
// entry made before, and the last replay plays in the simulator, holding those entries, to where
// it was kept. An entry counts as made once the window has gone on to the next step after it.
TEST_F(ReplayTest, AtEveryMomentOfARunTheFilesAreWholeAndHoldEveryEntryMade) {
    const std::vector<EntryGame> games = {{"Ki1", 0}, {"Ki2", 1}};
    std::vector<StepPictures> pictures = EntryPictures(games);
    ASSERT_FALSE(HasFailure());
    const std::vector<std::string> tables = TablesInTurn(games);
    ASSERT_FALSE(HasFailure());

    fs::create_directories(gameDir());
    WriteBytes(gameDir() / "TopTen.dat", TopTenOfZeros());
    Game game(*x, gameDir(), {"/nointro", "/only", "1", "--scale", "1"}, DiskSound());
    FolderWatch watch(gameDir());
    for (std::size_t entry = 0; entry < games.size() && !HasFailure(); ++entry) {
        PlayAnEntry(game, pictures[entry], games[entry]);
        game.Keys({"Down"});
        EXPECT_TRUE(WaitUntil([&] { return game.Shot() != pictures[entry]["entered"]; }, 10s))
            << "the menu did not go on after entry " << entry + 1;
        watch.Made(static_cast<int>(entry) + 1);
        game.Keys({"Up"});
        ExpectPicture(game, pictures[entry]["entered"], "back at the menu's first line");
    }
    Pause(1500ms);
    game.Signal(SIGKILL);
    ASSERT_EQ(game.Wait(), std::optional<int>(128 + SIGKILL));
    std::vector<Moment> moments = watch.Stop();
    moments.push_back({static_cast<int>(games.size()), ReadBytes(gameDir() / "TopTen.dat"),
                       ReadBytes(gameDir() / "last.qrp"), FilesIn(gameDir() / "replays").size()});
    ASSERT_GE(moments.size(), 200u) << "the folder was not looked at often enough";

    std::map<std::string, int> replays; // each replay seen, with the most entries made before it
    std::size_t lacking = 0;
    for (std::size_t at = 0; at < moments.size(); ++at) {
        const Moment& moment = moments[at];
        const auto saved = std::find(tables.begin(), tables.end(), moment.table);
        if (saved == tables.end() || saved - tables.begin() < moment.entriesMade ||
            moment.entryReplays < static_cast<std::size_t>(moment.entriesMade)) {
            ADD_FAILURE() << "at moment " << at << " of " << moments.size() << ", "
                          << moment.entriesMade
                          << " entries made: a table the run never saved or one without them, or "
                          << moment.entryReplays << " entries' replays";
            if (++lacking == 3) {
                break;
            }
        }
        if (!moment.replay.empty()) {
            replays[moment.replay] = std::max(replays[moment.replay], moment.entriesMade);
        }
    }
    fs::create_directories(dir.path() / "played");
    for (const auto& [replay, entriesMade] : replays) {
        WriteBytes(dir.path() / "played" / "kept.qrp", replay);
        const SimRun played = RunCommand(
            dir.path() / "played", {QUARRI_SIM_PATH, "--play", "kept.qrp", "--dump", "dump.json"});
        EXPECT_EQ(played.status, 2) << played.err;
        EXPECT_NE(played.err.find(": replay ends early at "), std::string::npos) << played.err;
        ASSERT_TRUE(played.dump.is_object()) << played.err;
        for (int entry = 0; entry < entriesMade; ++entry) {
            EXPECT_NE(played.dump.dump().find("\"" + games[entry].name + "\""), std::string::npos)
                << games[entry].name << " made before the replay was kept, not in it";
        }
    }
}

// A run stopped by a run-time error is kept too, and plays again to the same error.
TEST_F(ReplayTest, ARunStoppedByAnErrorPlaysToTheSameError) {
    fs::create_directories(gameDir());
    WriteBytes(gameDir() / "TopTen.dat", ""); // found, but reading it fails
    Game game(*x, gameDir(), {"/nointro", "--scale", "1"});
    ASSERT_EQ(game.Wait(), std::optional<int>(100)) << game.Errors();
    const std::string error = game.Errors();
    fs::create_directories(dir.path() / "played");
    const SimRun played = RunCommand(
        dir.path() / "played", {QUARRI_SIM_PATH, "--play", (gameDir() / "last.qrp").string()});
    EXPECT_EQ(played.status, 100) << played.err;
    EXPECT_EQ(played.err, error);
    Game again(*x, dir.path() / "viewer", {"--play", (gameDir() / "last.qrp").string()});
    EXPECT_EQ(again.Wait(), std::optional<int>(100)) << again.Errors();
    EXPECT_EQ(again.Errors(), error);
}

// A replay this program does not play as it was recorded (here its game options changed, so the
// menu's answer sounds no tone) stops where they part, in one line with the moment and the
// version that recorded it, status 2, its folder removed.
TEST_F(ReplayTest, AReplayTheGameStopsFollowingIsOneLineWhereItParts) {
    const SimRun recorded =
        RunSim(simDir(), "+30 Down Enter +60 Esc", {"/nointro"}, {"--record", "sim.qrp"});
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    LoadedReplay replay = ReadReplayFile((simDir() / "sim.qrp").string());
    replay.header.gameArguments = {"/nointro", "/nosound"};
    replay.header.programVersion = "0.0.1";
    const fs::path other = dir.path() / "other.qrp";
    WriteBytes(other, EncodeReplay(replay));
    Game game(*x, gameDir(), {"--scale", "1", "--play", other.string()},
              {{"TMPDIR", tmp().string()}});
    EXPECT_EQ(game.Wait(15s), std::optional<int>(2)) << game.Errors();
    const std::string errors = game.Errors();
    const std::string start =
        "quarri: " + other.string() + ": replay does not match this program at ";
    EXPECT_EQ(errors.rfind(start, 0), 0u) << errors;
    EXPECT_TRUE(errors.ends_with(" (it was recorded by version 0.0.1)\n")) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_EQ(FilesIn(tmp()), std::vector<std::string>{});
}

// Esc ends a replay at once, in order, the replay's folder removed.
TEST_F(ReplayTest, EscEndsAReplay) {
    const SimRun recorded =
        RunSim(simDir(), "+30 Down +2000 Up", {"/nointro", "/nosound"}, {"--record", "sim.qrp"});
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    Game game(*x, gameDir(), {"--scale", "1", "--play", (simDir() / "sim.qrp").string()},
              {{"TMPDIR", tmp().string()}});
    game.Window();
    game.Keys({"Escape"});
    EXPECT_EQ(game.Wait(5s), std::optional<int>(0)) << game.Errors();
    EXPECT_EQ(game.Errors(), "");
    EXPECT_EQ(FilesIn(tmp()), std::vector<std::string>{});
}

// The simulator's picture at a moment of a run: its last frame drawn by then.
Picture FrameAt(const fs::path& folder, std::uint64_t ms) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    fs::path at;
    for (const fs::path& file : files) {
        if (std::stoull(file.filename().string().substr(7, 7)) <= ms) {
            at = file;
        }
    }
    return ReadPng(at);
}

// A run on the simulator that waits 15 s in the main menu and plays a round for 12 s, viewed
// paused in the window: Home, Tab, PgDn and PgUp each land on the simulator's picture at the
// moment they jump to (the start, the next key the player pressed, 10 s on and back), and the
// title says that moment; a jump back starts the viewer again, still paused at its speed. Let go,
// the replay plays to its own end.
TEST_F(ReplayTest, JumpsLandOnThePictureOfTheirMoment) {
    const std::vector<std::string> args = {"/nointro", "/only", "1", "/nosound"};
    WriteBytes(simDir() / "TopTen.dat", TopTenOfZeros());
    const SimRun recorded = RunSim(simDir(),
                                   "+500 Down +1500 Enter +60 Enter +60 PgDn +60 PgDn +1200 q "
                                   "+400 text:Sim Enter +300 Esc",
                                   args, {"--record", "sim.qrp", "--screenshot", "final.png"});
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    const fs::path replay = simDir() / "sim.qrp";
    const SimRun played = RunCommand(simDir(), {QUARRI_SIM_PATH, "--play", replay.string(),
                                                "--frames", (dir.path() / "frames").string()});
    ASSERT_EQ(played.status, 0) << played.err;
    const ReplayTimes times = TimesOf(ReadReplayFile(replay.string()));
    ASSERT_GE(times.keyMs.size(), 3u);

    const fs::path viewer = dir.path() / "viewer";
    fs::create_directories(viewer);
    Game game(*x, viewer, {"--scale", "1", "--play", replay.string()},
              {{"TMPDIR", tmp().string()}});
    game.Window();
    game.Keys({"space"});
    EXPECT_TRUE(WaitUntil([&] { return Title(game).ends_with(", 1x, paused"); }, 10s))
        << Title(game);
    const auto expectAt = [&](std::uint64_t ms, const std::string& speed, bool newWindow) {
        ExpectPausedAt(game, ms, times.lengthMs, speed, newWindow);
        ExpectPicture(game, FrameAt(dir.path() / "frames", ms),
                      "the picture at " + WholeSeconds(ms) + ", " + speed);
    };
    game.Keys({"Home"});
    expectAt(0, "1x", true);
    game.Keys({"Tab"});
    const std::uint64_t firstKey = times.keyMs[0];
    expectAt(firstKey, "1x", false);
    game.Keys({"Next"});
    expectAt(firstKey + 10'000, "1x", false);
    game.Keys({"Tab"});
    const std::uint64_t enter =
        *std::upper_bound(times.keyMs.begin(), times.keyMs.end(), firstKey + 10'000);
    expectAt(enter, "1x", false);
    game.Keys({"Right", "Next"});
    expectAt(enter + 10'000, "2x", false);
    game.Keys({"Prior"});
    expectAt(enter, "2x", true);
    game.Keys({"space"});
    ExpectPicture(game, ReadPng(simDir() / "final.png"), "the simulator's last picture");
    EXPECT_EQ(game.Wait(30s), std::optional<int>(recorded.status)) << game.Errors();
    EXPECT_EQ(game.Errors(), "");
    EXPECT_EQ(FilesIn(tmp()), std::vector<std::string>{}) << "a replay's folder was left";
}

// A run recorded on the simulator with its sound: menu answers at 1 and 2 s, a round whose falling
// piece ticks each second, pieces dropped at 3, 9.95, 12.5 and 13.5 s, a key pressed at 10.05 s
// while the second one's tone sounds (a moment of the replay in the middle of it), and the round
// given up at 15.5 s for the main menu, where the run ends.
constexpr const char* SoundedRun =
    "+100 Down Enter +100 Enter +100 PgDn +695 PgDn +10 Left +245 PgDn +100 PgDn +200 q";

// Where a jump to `targetMs` lands: the first of the replay's moments after it, up to which the
// game played unseen and unheard.
std::uint64_t LandingMoment(const LoadedReplay& replay, std::uint64_t targetMs) {
    RecordReader reader(replay.records);
    InputRecord record = reader.Next();
    while (record.momentMs <= targetMs && record.kind != RecordKind::End) {
        record = reader.Next();
    }
    return record.momentMs;
}

// Where each tone begins, and its length and first pitch, for a failure message.
std::string Described(const std::vector<Tone>& tones, int rate) {
    std::ostringstream text;
    for (const Tone& tone : tones) {
        text << "\n  at " << tone.Start() * 1000 / static_cast<std::size_t>(rate) << " ms, "
             << static_cast<double>(tone.Length()) * 1000 / rate << " ms from " << tone.Hz(0, rate)
             << " Hz";
    }
    return text.str();
}

struct JumpStep {
    const char* key; // xdotool's name
    std::uint64_t toMs;
    bool newWindow;
};

struct SoundJumpCase {
    const char* name;
    // Pressed in the viewer paused at the start, each once the one before has landed; the sound
    // is heard from where the last one lands.
    std::vector<JumpStep> steps;
};

void PrintTo(const SoundJumpCase& jump, std::ostream* out) {
    *out << jump.name;
}

class ReplaySound : public ReplayTest, public testing::WithParamInterface<SoundJumpCase> {
  protected:
    std::vector<std::string> MorePrograms() const override { return PulseAudioServer::Programs; }
};

// The run viewed in the window with a sound server of the test's own, paused at the start and
// jumped from there: let go where the jumps land, it plays the tones of the simulator's WAV of the
// replay from that landing on, in their order, each at its pitch and its length to the
// millisecond, and no tone of what the jumps skipped. A jump that lands in a tone plays the rest of
// it from the landing, no longer.
TEST_P(ReplaySound, AfterAJumpIsTheReplaysFromWhereItLands) {
    const SimRun recorded =
        RunSim(simDir(), SoundedRun, {"/nointro", "/only", "1"}, {"--record", "sim.qrp"});
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    const fs::path replay = simDir() / "sim.qrp";
    const SimRun played =
        RunCommand(simDir(), {QUARRI_SIM_PATH, "--play", replay.string(), "--wav", "sound.wav"});
    ASSERT_EQ(played.status, 0) << played.err;
    const LoadedReplay loaded = ReadReplayFile(replay.string());
    const ReplayTimes times = TimesOf(loaded);
    ASSERT_EQ(times.keyMs,
              (std::vector<std::uint64_t>{1000, 2000, 3000, 9950, 10050, 12500, 13500, 15500}));
    const std::uint64_t landing = LandingMoment(loaded, GetParam().steps.back().toMs);
    std::vector<std::int16_t> wav = ReadWavSamples(simDir() / "sound.wav");
    const auto landingSample = static_cast<std::ptrdiff_t>(landing * WavRate / 1000);
    ASSERT_LT(landingSample, std::ssize(wav));
    wav.erase(wav.begin(), wav.begin() + landingSample);
    // A square wave is never 0 while it sounds.
    const ToneStart firstStart = wav.front() != 0 ? ToneStart::Cut : ToneStart::Whole;
    const std::vector<Tone> written = Tones(wav, WavRate / 100);
    ASSERT_FALSE(written.empty());

    PulseAudioServer server(dir.path() / "server");
    Environment env = server.Clients();
    env.insert({{"SDL_AUDIODRIVER", "pulseaudio"}, {"TMPDIR", tmp().string()}});
    const fs::path viewer = dir.path() / "viewer";
    fs::create_directories(viewer);
    Game game(*x, viewer, {"--scale", "1", "--play", replay.string()}, env);
    game.Window();
    game.Keys({"space"});
    ExpectTitle(game, "1x, paused");
    game.Keys({"Home"});
    ExpectPausedAt(game, 0, times.lengthMs, "1x", true);
    // From before the jumps: whatever they skip is heard if it sounds.
    SinkRecording heard(server, dir.path() / "heard.raw");
    for (const JumpStep& step : GetParam().steps) {
        game.Keys({step.key});
        ExpectPausedAt(game, step.toMs, times.lengthMs, "1x", step.newWindow);
    }
    ASSERT_FALSE(HasFailure());
    game.Keys({"space"});
    EXPECT_EQ(game.Wait(60s), std::optional<int>(0)) << game.Errors();
    EXPECT_EQ(game.Errors(), "");
    EXPECT_TRUE(
        WaitUntil([&] { return TonesThenSilence(heard.Samples(), written.size(), 100); }, 10s))
        << "not the tones of the replay from " << MomentText(landing);
    const std::vector<Tone> tones = Tones(heard.Samples(), SoundRate / 100);
    ASSERT_EQ(tones.size(), written.size())
        << "heard:" << Described(tones, SoundRate) << "\nthe replay's from " << MomentText(landing)
        << ":" << Described(written, WavRate);
    for (std::size_t i = 0; i < tones.size(); ++i) {
        EXPECT_EQ(ToneFault(tones[i], written[i], i == 0 ? firstStart : ToneStart::Whole), "")
            << "tone " << i + 1 << " after the landing, the replay's "
            << written[i].Start() * 1000 / WavRate << " ms after it";
    }
}

INSTANTIATE_TEST_SUITE_P(Jumps, ReplaySound,
                         testing::Values(SoundJumpCase{"PageDownIntoATone",
                                                       {{"Next", 10'000, false}}},
                                         SoundJumpCase{"TabToAMenuAnswer", {{"Tab", 1000, false}}},
                                         SoundJumpCase{"PageUpIntoARoundInANewWindow",
                                                       {{"Next", 10'000, false},
                                                        {"Tab", 10'050, false},
                                                        {"Tab", 12'500, false},
                                                        {"Prior", 2500, true}}}),
                         CaseName<SoundJumpCase>);

enum class BadFile { Bytes, Folder, Missing };

struct BadReplayCase {
    const char* name;
    BadFile kind;
    // For BadFile::Bytes, the file's bytes made from a good replay's.
    std::string (*bytes)(const std::string& good);
};

class BadReplay : public testing::TestWithParam<BadReplayCase> {};

// A file that is no replay this program can play is one line naming it, status 2, before any
// window opens; nothing is left in the temporary folder or written in the data folder, nor is a
// first config file.
TEST_P(BadReplay, IsRefusedInOneLineNamingTheFile) {
    TempDir dir;
    const BadReplayCase& c = GetParam();
    fs::create_directories(dir.path() / "sim");
    const SimRun recorded =
        RunSim(dir.path() / "sim", "+30 Down Enter", {"/nointro"}, {"--record", "good.qrp"});
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    const fs::path file = dir.path() / "bad.qrp";
    if (c.kind == BadFile::Folder) {
        fs::create_directories(file);
    } else if (c.kind == BadFile::Bytes) {
        WriteBytes(file, c.bytes(ReadBytes(dir.path() / "sim" / "good.qrp")));
    }
    fs::create_directories(dir.path() / "tmp");
    const Finished run = RunWithoutDisplay(dir.path() / "game", {"--play", file.string()},
                                           {{"TMPDIR", (dir.path() / "tmp").string()}});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("quarri: " + file.string() + ": ", 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(FilesIn(dir.path() / "tmp"), std::vector<std::string>{});
    EXPECT_EQ(FilesIn(dir.path() / "game"), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(dir.path() / "game.config"));
}

std::string Damaged(const std::string& good) {
    std::string bad = good;
    bad[bad.size() / 2] = static_cast<char>(bad[bad.size() / 2] ^ 0x40);
    return bad;
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadReplay,
    testing::Values(
        BadReplayCase{"Missing", BadFile::Missing, nullptr},
        BadReplayCase{"AFolder", BadFile::Folder, nullptr},
        BadReplayCase{"Empty", BadFile::Bytes, [](const std::string&) { return std::string(); }},
        BadReplayCase{"NotAReplay", BadFile::Bytes,
                      [](const std::string&) { return std::string("hello\n"); }},
        BadReplayCase{"CutShort", BadFile::Bytes,
                      [](const std::string& good) { return good.substr(0, good.size() / 2); }},
        BadReplayCase{"ALastByteMissing", BadFile::Bytes,
                      [](const std::string& good) { return good.substr(0, good.size() - 1); }},
        BadReplayCase{"AByteChangedInTheMiddle", BadFile::Bytes, Damaged}),
    CaseName<BadReplayCase>);

} // namespace
