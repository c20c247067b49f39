// Tests of a replay's pace against the game's clock and of the viewer's keys, without a machine.
#include "platform/replay_pace.h"
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Reaching each moment in turn, the way the window does: sleeping for what Until says and
// waking `late` after it. The game's clock when the last moment was reached.
std::chrono::nanoseconds ReachAll(ReplayPace& pace, std::chrono::nanoseconds game,
                                  const std::vector<std::chrono::nanoseconds>& moments,
                                  std::chrono::nanoseconds late) {
    for (const auto moment : moments) {
        for (auto left = pace.Until(moment, game); left > 0ns; left = pace.Until(moment, game)) {
            game += left + late;
        }
    }
    return game;
}

std::vector<std::chrono::nanoseconds> Hundredths(int count) {
    std::vector<std::chrono::nanoseconds> moments;
    for (int i = 1; i <= count; ++i) {
        moments.push_back(i * 10ms);
    }
    return moments;
}

struct PaceCase {
    const char* name;
    int speed;
    std::chrono::nanoseconds late; // every sleep's
    std::chrono::nanoseconds took; // on the game's clock for 10 s of the replay
};

class ReplayPaceOf : public testing::TestWithParam<PaceCase> {};

// A thousand hundredths' reads take 10 s at 1x, a sixteenth of it at 16x; sleeps that end late
// stretch nothing, as each moment is held against the replay's start, not the last wake.
TEST_P(ReplayPaceOf, TenSecondsOfHundredths) {
    const PaceCase& c = GetParam();
    ReplayPace pace;
    pace.ChangeSpeed(c.speed, 0ns);
    const auto took = ReachAll(pace, 0ns, Hundredths(1000), c.late);
    EXPECT_GE(took, c.took);
    EXPECT_LE(took, c.took + c.late);
}

INSTANTIATE_TEST_SUITE_P(Speeds, ReplayPaceOf,
                         testing::Values(PaceCase{"AtItsOwnPace", 1, 0ns, 10s},
                                         PaceCase{"SleepsEndingLate", 1, 300us, 10s},
                                         PaceCase{"AtFourTimes", 4, 0ns, 2500ms},
                                         PaceCase{"AtSixteenTimes", 16, 300us, 625ms}),
                         [](const auto& tested) { return std::string(tested.param.name); });

// A change of speed goes on from the moment the replay has reached: no jump back or forward.
TEST(ReplayPaceChange, GoesOnFromTheMomentReached) {
    ReplayPace pace;
    EXPECT_EQ(pace.Until(10s, 4s), 6s);
    pace.ChangeSpeed(2, 4s);
    EXPECT_EQ(pace.ReplayAt(4s), 4s);
    EXPECT_EQ(pace.Until(10s, 4s), 3s);
    pace.ChangeSpeed(1, 5s);
    EXPECT_EQ(pace.ReplayAt(5s), 6s);
    EXPECT_EQ(pace.Until(10s, 5s), 4s);
}

// A program that fell far behind (a slow machine at 16x, the start of the run) goes on at the
// replay's pace from where it is, instead of racing through the moments it missed.
TEST(ReplayPaceChange, FarBehindGoesOnFromWhereItIs) {
    ReplayPace pace;
    EXPECT_EQ(pace.Until(1s, 3s), 0ns);
    EXPECT_EQ(pace.Until(1s + 10ms, 3s), 10ms) << "the next hundredth came at once";
    pace = ReplayPace{};
    EXPECT_EQ(pace.Until(1s, 1s + 5ms), 0ns);
    EXPECT_EQ(pace.Until(1s + 10ms, 1s + 5ms), 5ms) << "a short lag was not taken back";
}

// A jump lands on its target at the game's clock then and goes on at the speed it had.
TEST(ReplayPaceChange, JumpGoesOnFromItsTargetAtTheSameSpeed) {
    ReplayPace pace;
    pace.ChangeSpeed(2, 4s);
    pace.JumpTo(30s, 5s);
    EXPECT_EQ(pace.ReplayAt(5s), 30s);
    EXPECT_EQ(pace.ReplayAt(6s), 32s);
    EXPECT_EQ(pace.Until(40s, 6s), 4s);
    pace.JumpTo(1s, 7s);
    EXPECT_EQ(pace.Until(2s, 7s), 500ms) << "back as well as forward";
}

// Space asks for a pause, which begins only where the machine begins it, once; asked again before
// that, it is taken back; during the pause it ends it at once.
TEST(ReplayViewerKeys, SpaceAsksForAPauseThatBeginsWhereTheMachineSays) {
    ReplayViewer viewer;
    EXPECT_FALSE(viewer.PauseBegins()) << "nothing asked";
    EXPECT_FALSE(viewer.PausePressed());
    EXPECT_FALSE(viewer.Paused()) << "asked, not yet begun";
    EXPECT_TRUE(viewer.PauseBegins());
    EXPECT_TRUE(viewer.Paused());
    EXPECT_FALSE(viewer.PauseBegins()) << "a pause begins once";
    EXPECT_TRUE(viewer.PausePressed()) << "Space in a pause ends it";
    EXPECT_FALSE(viewer.Paused());

    EXPECT_FALSE(viewer.PausePressed());
    EXPECT_FALSE(viewer.PausePressed());
    EXPECT_FALSE(viewer.PauseBegins()) << "asked twice is taken back";
}

// Right doubles up to 16x and Left halves down to 1x, each from the moment the replay reached;
// a press past either end changes nothing.
TEST(ReplayViewerKeys, RightAndLeftStepTheSpeedWithinOneToSixteen) {
    ReplayViewer viewer;
    EXPECT_FALSE(viewer.SpeedPressed(false, 1s));
    for (const int speed : {2, 4, 8, 16}) {
        EXPECT_TRUE(viewer.SpeedPressed(true, 1s));
        EXPECT_EQ(viewer.Speed(), speed);
    }
    EXPECT_FALSE(viewer.SpeedPressed(true, 1s));
    EXPECT_EQ(viewer.Speed(), 16);
    EXPECT_EQ(viewer.Pace().ReplayAt(2s), 17s) << "16x from the moment reached at 1 s";
    EXPECT_TRUE(viewer.SpeedPressed(false, 2s));
    EXPECT_EQ(viewer.Speed(), 8);
    EXPECT_EQ(viewer.Pace().ReplayAt(3s), 25s);
}

// A jump carries a pause over, whether begun or only asked for; the machine then ends it or
// begins it itself, and nothing asked is left to begin later.
TEST(ReplayViewerKeys, AJumpCarriesAPauseBegunOrAsked) {
    ReplayViewer viewer;
    EXPECT_FALSE(viewer.PauseWanted());
    viewer.PausePressed();
    EXPECT_TRUE(viewer.PauseWanted()) << "asked";
    viewer.Pause(false);
    EXPECT_FALSE(viewer.PauseBegins()) << "the asking went with the jump";

    viewer.Pause(true);
    EXPECT_TRUE(viewer.Paused());
    EXPECT_TRUE(viewer.PauseWanted()) << "begun";
    EXPECT_TRUE(viewer.PausePressed()) << "Space ends a pause the machine began";
    EXPECT_FALSE(viewer.PauseWanted());
}

// A replay of 3:10 whose player pressed keys at 2 s, 2:05 and 2:05.5.
const ReplayTimes Times{190'500, {2'000, 125'000, 125'500}};

// A jump forward plays the run on to its target: the position is the target meanwhile, every
// moment up to it is passed at once, and the first after it lands the replay's clock on the
// target at the game's clock then, at the speed it had.
TEST(ReplayViewerJumps, ForwardPlaysOnToTheTargetAndLandsOnItAtTheFirstMomentPast) {
    ReplayViewer viewer;
    viewer.Show(Times, ReplayStart{});
    EXPECT_FALSE(viewer.Skipping());
    viewer.SpeedPressed(true, 0s);
    EXPECT_EQ(viewer.Jump(ReplayJump::Forward, 3s).way, ReplayJumped::Way::Forward);
    EXPECT_TRUE(viewer.Skipping());
    EXPECT_EQ(viewer.PositionMs(3s), 16'000u) << "6 s reached at 2x, and 10 s on";
    EXPECT_EQ(viewer.Position(4s), "0:16 / 3:10, 2x") << "the target, however the clock goes";
    EXPECT_TRUE(viewer.SkippedPast(9s, 3s));
    EXPECT_TRUE(viewer.SkippedPast(16s, 3s)) << "the target itself";
    EXPECT_FALSE(viewer.SkippedPast(16s + 10ms, 3s + 1ms));
    EXPECT_FALSE(viewer.Skipping());
    EXPECT_EQ(viewer.Pace().ReplayAt(3s + 1ms), 16s);
    EXPECT_EQ(viewer.Pace().ReplayAt(4s + 1ms), 18s);
    EXPECT_FALSE(viewer.SkippedPast(17s, 4s)) << "landed once";
}

// A jump back is the machine's to make: it is handed where to show the replay from, the speed and
// the pause with it, and nothing plays on meanwhile.
TEST(ReplayViewerJumps, BackHandsOnItsTargetSpeedAndPause) {
    ReplayViewer viewer;
    viewer.Show(Times, ReplayStart{});
    viewer.SpeedPressed(true, 0s);
    viewer.PausePressed();
    const ReplayJumped back = viewer.Jump(ReplayJump::Back, 21s);
    EXPECT_EQ(back.way, ReplayJumped::Way::Back);
    EXPECT_EQ(back.start.atMs, 32'000u);
    EXPECT_EQ(back.start.speed, 2);
    EXPECT_TRUE(back.start.paused) << "a pause asked for is carried";
    EXPECT_FALSE(viewer.Skipping());
    const ReplayJumped start = viewer.Jump(ReplayJump::Start, 21s);
    EXPECT_EQ(start.way, ReplayJumped::Way::Back);
    EXPECT_EQ(start.start.atMs, 0u);
}

// Tab after the last key goes nowhere: the replay plays on as it was.
TEST(ReplayViewerJumps, TabAfterTheLastKeyGoesNowhere) {
    ReplayViewer viewer;
    viewer.Show(Times, ReplayStart{});
    EXPECT_EQ(viewer.Jump(ReplayJump::NextKey, 126s).way, ReplayJumped::Way::Nowhere);
    EXPECT_FALSE(viewer.Skipping());
    EXPECT_EQ(viewer.PositionMs(127s), 127'000u);
}

// A paused replay lands paused: the pause ends while the run plays on, begins nowhere on the
// way, and is asked for where the jump lands. Space on the way takes it back.
TEST(ReplayViewerJumps, APauseIsCarriedToWhereTheJumpLands) {
    for (const bool spaceOnTheWay : {false, true}) {
        ReplayViewer viewer;
        viewer.Show(Times, ReplayStart{});
        viewer.PausePressed();
        ASSERT_TRUE(viewer.PauseBegins());
        EXPECT_EQ(viewer.Jump(ReplayJump::NextKey, 1s).way, ReplayJumped::Way::Forward);
        EXPECT_FALSE(viewer.Paused());
        EXPECT_EQ(viewer.Position(1s), "0:02 / 3:10, 1x");
        if (spaceOnTheWay) {
            EXPECT_FALSE(viewer.PausePressed());
        }
        EXPECT_FALSE(viewer.PauseBegins()) << "not while the run plays on";
        EXPECT_FALSE(viewer.SkippedPast(2010ms, 1s));
        EXPECT_EQ(viewer.PauseBegins(), !spaceOnTheWay);
        EXPECT_EQ(viewer.Position(1s),
                  spaceOnTheWay ? "0:02 / 3:10, 1x" : "0:02 / 3:10, 1x, paused");
    }
}

// A replay shown again after a jump back plays on unseen to the moment handed on, at its speed,
// and a pause handed on begins there, even at the start.
TEST(ReplayViewerJumps, AStartHandedOnIsAJumpToIt) {
    ReplayViewer viewer;
    viewer.Show(Times, ReplayStart{42'000, 4, false});
    EXPECT_TRUE(viewer.Skipping());
    EXPECT_EQ(viewer.Speed(), 4);
    EXPECT_EQ(viewer.Position(0s), "0:42 / 3:10, 4x");

    ReplayViewer paused;
    paused.Show(Times, ReplayStart{0, 1, true});
    EXPECT_TRUE(paused.Skipping());
    EXPECT_FALSE(paused.SkippedPast(10ms, 0s));
    EXPECT_TRUE(paused.PauseBegins());

    ReplayViewer plain;
    plain.Show(Times, ReplayStart{});
    EXPECT_FALSE(plain.Skipping()) << "the start, playing, is no jump";
}

// The time left to a moment ends at the replay's next whole second, where the position shown
// changes, at any speed; the moment itself, when it comes sooner.
TEST(ReplayViewerJumps, TimeLeftEndsAtEachWholeSecondOfTheReplay) {
    ReplayViewer viewer;
    viewer.Show(Times, ReplayStart{});
    EXPECT_EQ(viewer.TimeLeft(2500ms, 200ms), 800ms);
    EXPECT_EQ(viewer.TimeLeft(1100ms, 1s), 100ms);
    viewer.SpeedPressed(true, 1s);
    EXPECT_EQ(viewer.TimeLeft(5s, 1250ms), 250ms) << "1.5 s reached, half a second at 2x";
    EXPECT_EQ(viewer.TimeLeft(1s, 1250ms), 0ns);
}

} // namespace
