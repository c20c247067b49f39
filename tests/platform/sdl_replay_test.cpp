// Tests of a replay in the window without a window: its pace against the game's clock, and the
// names and writing of the replays kept in the data folder.
#include "app/window/replay_files.h"
#include "platform/backend/sdl/private/sdl_replay_pace.h"
#include "test_support.h"
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// ---- Pace ----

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

// ---- Files ----

struct NameCase {
    const char* name;
    std::string typed;
    std::string safe;
};

class SafeName : public testing::TestWithParam<NameCase> {};

TEST_P(SafeName, KeepsOnlyLettersDigitsDashAndUnderscore) {
    EXPECT_EQ(SafeFileNamePart(GetParam().typed), GetParam().safe);
}

INSTANTIATE_TEST_SUITE_P(
    Names, SafeName,
    testing::Values(NameCase{"Plain", "Tester", "Tester"},
                    NameCase{"DigitsDashUnderscore", "R2-D2_x", "R2-D2_x"},
                    NameCase{"Empty", "", "_"}, NameCase{"PathParts", "../a/b", "___a_b"},
                    NameCase{"Dots", "..", "__"}, NameCase{"Blanks", "A B\t", "A_B_"},
                    NameCase{"ZeroAndControlCodes", std::string("\0H\x1b", 3), "_H_"},
                    NameCase{"HighBytes", "\xc8\xe9t\xe9", "__t_"},
                    NameCase{"Wildcards", "*?[~$", "_____"}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(TopTenReplayFile, IsTheScoreTheSafeNameAndTheRunsStart) {
    std::tm start{};
    start.tm_year = 2026 - 1900;
    start.tm_mon = 11;
    start.tm_mday = 6;
    start.tm_hour = 4;
    start.tm_min = 5;
    start.tm_sec = 9;
    EXPECT_EQ(TopTenReplayFile(420, "Tes/ter", start), "replays/00420-Tes_ter-20261206-040509.qrp");
    EXPECT_EQ(TopTenReplayFile(65535, "", start), "replays/65535-_-20261206-040509.qrp");
}

TEST(KeepReplay, WritesTheWholeFileInAFolderItMakes) {
    TempDir dir;
    ASSERT_TRUE(KeepReplay("replays/00420-A-20261206-040509.qrp", "bytes"));
    EXPECT_EQ(ReadBytes(dir / "replays/00420-A-20261206-040509.qrp"), "bytes");
    ASSERT_TRUE(KeepReplay(LastReplayFile, "first"));
    ASSERT_TRUE(KeepReplay(LastReplayFile, "second"));
    EXPECT_EQ(ReadBytes(dir / "last.qrp"), "second");
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        left.push_back(entry.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"last.qrp", "replays"})) << "a temporary was left";
}

// A replay that cannot be written costs one line and nothing else: what is in its way stays.
TEST(KeepReplay, AFailureIsFalseAndLeavesTheOldFile) {
    TempDir dir;
    WriteBytes(dir / "replays", "a file where the folder should be");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(KeepReplay("replays/00420-A-20261206-040509.qrp", "bytes"));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("replays"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;

    fs::create_directories(dir / "last.qrp/inside");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(KeepReplay(LastReplayFile, "new"));
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(fs::is_directory(dir / "last.qrp/inside")) << "a folder in the way was touched";
}

} // namespace
