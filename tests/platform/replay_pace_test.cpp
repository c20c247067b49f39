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

} // namespace
