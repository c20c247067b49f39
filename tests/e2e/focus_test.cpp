// quarri while its window is away, with the real window under Xvfb: the game stands still, a
// falling piece waits in its row, the picture stays and a tone goes on for what was left of it.
#include "sound_stream.h"
#include "window_fixture.h"
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

// The way into the level of QUAD.QTL on Easy, as the simulator and the window both take it.
const std::string IntoTheLevel = "+50 Enter +50 Down Enter +50 text:quad Enter +50 Enter ";

enum class Away { FocusTaken, Minimised };

struct AwayCase {
    const char* name;
    Away away;
    const char* config; // the config file's text; empty for none (the defaults written)
    bool standsStill;
};

class AwayWindow : public WindowTest, public testing::WithParamInterface<AwayCase> {
  protected:
    void EnterTheLevel(Game& game, const std::vector<std::string>& args) {
        LoadTourFile(game, "quad", args);
        game.Keys({"Return"});
    }
    void WriteTheLevel() {
        WriteBytes(simDir() / "QUAD.QTL", FourRowLevel());
        fs::create_directories(gameDir());
        WriteBytes(gameDir() / "QUAD.QTL", FourRowLevel());
    }
};

// Focus taken by another program's window over the game's for 5 s while the first piece falls,
// or the window minimised as a window manager marks it: standing still, the game sleeps
// throughout and repaints its uncovered window, and the piece is in the row it was in when the
// window is back, then falls on as in the simulator. With the setting off it has fallen
// meanwhile, by a row or more (one each 2.56 s), as in the simulator.
TEST_P(AwayWindow, HoldsTheFallingPieceInItsRowOnlyWhenTheSettingSaysSo) {
    const AwayCase& away = GetParam();
    const std::vector<std::string> args = {"/nointro", "/only", "1", "/nosound"};
    WriteTheLevel();
    auto expected = SimPictures(IntoTheLevel + "+50 shot:spawned.png +300 shot:row1.png "
                                               "+256 shot:row2.png +256 shot:row3.png",
                                args, {"spawned", "row1", "row2", "row3"});
    ASSERT_FALSE(HasFailure());
    ASSERT_NE(expected["spawned"], expected["row1"]);
    if (*away.config != '\0') {
        const fs::path config = gameDir().string() + ".config/quarrifex/quarri.cfg";
        fs::create_directories(config.parent_path());
        WriteBytes(config, away.config);
    }

    std::vector<std::string> gameArgs = args;
    gameArgs.insert(gameArgs.end(), {"--scale", "1"});
    Game game(*x, gameDir(), gameArgs);
    EnterTheLevel(game, args);
    ExpectPicture(game, expected["spawned"], "the first piece where it came in");
    {
        std::optional<FocusTakingWindow> other;
        if (away.away == Away::FocusTaken) {
            other.emplace(*x);
        } else {
            game.MarkMinimised(true);
        }
        // A round that polls sleeps to the next hundredth; standing still, nothing is due, and
        // only the window's own events wake the game, as long as it is away.
        if (away.standsStill) {
            EXPECT_TRUE(WaitUntilAsleepWithoutEnd(game.Pid()))
                << "the game did not sleep while it stood still";
        }
        Pause(5s);
        if (away.standsStill) {
            EXPECT_TRUE(WaitUntilAsleepWithoutEnd(game.Pid()))
                << "the game woke to go on while it stood still";
        }
    }
    if (away.standsStill) {
        ExpectPicture(game, expected["spawned"], "the window uncovered, still without focus");
    }
    if (away.away == Away::FocusTaken) {
        game.Focus();
    } else {
        game.MarkMinimised(false);
    }
    const Picture back = game.Shot();
    if (away.standsStill) {
        EXPECT_EQ(Difference(expected["spawned"], back), "") << "the piece moved while away";
        ExpectPicture(game, expected["row1"], "the piece falling on once the window is back");
    } else {
        EXPECT_TRUE(back == expected["row1"] || back == expected["row2"] ||
                    back == expected["row3"])
            << "the piece did not fall for the 5 s away: " << Difference(expected["row1"], back);
    }
    game.CloseWindow();
    EXPECT_EQ(game.Wait(), std::optional<int>(0)) << game.Errors();
    EXPECT_EQ(game.Errors(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Settings, AwayWindow,
    testing::Values(AwayCase{"FocusTakenByDefault", Away::FocusTaken, "", true},
                    AwayCase{"FocusTakenWithTheSettingOn", Away::FocusTaken,
                             "pause_on_focus_loss = yes\n", true},
                    AwayCase{"FocusTakenWithTheSettingOff", Away::FocusTaken,
                             "# played in the background\npause_on_focus_loss = no\n", false},
                    AwayCase{"MinimisedByDefault", Away::Minimised, "", true},
                    AwayCase{"MinimisedWithTheSettingOff", Away::Minimised,
                             "pause_on_focus_loss = no\n", false}),
    CaseName<AwayCase>);

// The focus taken in the middle of the four-row tone and given back 2 s later: the tone stops
// and goes on where it stood, so that its two parts make up the whole sweep, and the level's
// pictures are the simulator's.
TEST_F(WindowTest, ATonePausedWithTheGameGoesOnForWhatWasLeftOfIt) {
    const std::vector<std::string> args = {"/nointro", "/only", "1"};
    WriteBytes(simDir() / "QUAD.QTL", FourRowLevel());
    fs::create_directories(gameDir());
    WriteBytes(gameDir() / "QUAD.QTL", FourRowLevel());
    auto expected = SimPictures(IntoTheLevel + "+50 shot:round.png PgDn +300 shot:cleared.png",
                                args, {"round", "cleared"});
    ASSERT_FALSE(HasFailure());

    std::vector<std::string> gameArgs = args;
    gameArgs.insert(gameArgs.end(), {"--scale", "1"});
    Game game(*x, gameDir(), gameArgs, DiskSound());
    LoadTourFile(game, "quad", args);
    game.Keys({"Return"});
    ExpectPicture(game, expected["round"], "the level with its first piece");
    game.Keys({"Next"});
    // The landing tone and the flash of the rows come first. The focus goes once the four-row
    // tone is heard, with more than a second of it to come, and comes back once it has stopped.
    const fs::path sound = dir.path() / "sound.raw";
    WaitForRecording(
        sound,
        [](const std::vector<std::int16_t>& samples) {
            const std::vector<Tone> tones = Tones(samples, SoundRate / 100);
            return tones.size() == 5 && tones[4].Length() >= SoundRate * 20 / 1000;
        },
        "the start of the four-row tone");
    {
        const FocusTakingWindow other(*x);
        WaitForRecording(
            sound,
            [](const std::vector<std::int16_t>& samples) {
                return TonesThenSilence(samples, 5, 5);
            },
            "the four-row tone stopped");
    }
    game.Focus();
    ExpectPicture(game, expected["cleared"], "the next piece, once the four-row tone is over");
    game.CloseWindow();
    EXPECT_EQ(game.Wait(), std::optional<int>(0)) << game.Errors();

    const std::vector<Tone> tones = Tones(ReadSamples(dir.path() / "sound.raw"), SoundRate / 100);
    // Three menu answers and the landing, then the four-row tone in two parts.
    ASSERT_EQ(tones.size(), 6u) << "the four-row tone did not stop once, or not at all";
    const Tone& before = tones[4];
    const Tone& after = tones[5];
    EXPECT_NEAR(static_cast<double>(before.Length() + after.Length()) * 1000 / SoundRate,
                FourRowTone.ms, 2)
        << "the two parts do not make up the tone";
    EXPECT_NEAR(before.Hz(0, SoundRate), FourRowTone.fromHz, 2);
    EXPECT_NEAR(after.Hz(0, SoundRate), before.Hz(-2, SoundRate), 3)
        << "the tone did not go on at the pitch it stopped at";
    EXPECT_LT(after.Hz(-2, SoundRate), FourRowTone.endsBelowHz);
}

// Standing still in a round, the game still ends in order and at once when its window is closed
// or an end signal comes.
TEST_F(WindowTest, StandingStillItStillEndsInOrder) {
    // One kind of piece, so that the round's picture is the simulator's.
    const std::vector<std::string> args = {"/nointro", "/nosound", "/only", "1"};
    auto difficulty = SimPictures("+30 Down Enter +60", args, {});
    auto round = SimPictures("+30 Down Enter +60 Enter +50 shot:round.png", args, {"round"});
    for (const bool closed : {true, false}) {
        std::vector<std::string> gameArgs = args;
        gameArgs.insert(gameArgs.end(), {"--scale", "1"});
        Game game(*x, gameDir(), gameArgs);
        game.Window();
        game.Keys({"Down", "Return"});
        ExpectPicture(game, difficulty["final"], "the difficulty menu");
        game.Keys({"Return"});
        ExpectPicture(game, round["round"], "the round");
        const FocusTakingWindow other(*x);
        EXPECT_TRUE(WaitUntilAsleepWithoutEnd(game.Pid())) << "the game did not stand still";
        if (closed) {
            game.CloseWindow();
        } else {
            game.Signal(SIGTERM);
        }
        EXPECT_EQ(game.Wait(), std::optional<int>(0))
            << (closed ? "closed" : "SIGTERM") << ": " << game.Errors();
        EXPECT_EQ(game.Errors(), "");
    }
}

} // namespace
