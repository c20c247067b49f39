// Tests of the names and the writing of the replays kept in the data folder.
#include "app/window/replay_files.h"
#include "test_support.h"
#include <filesystem>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// These tests cover how a score, a typed name and a start time make a replay's file name, and how
// KeepReplay puts the bytes on disk. KeepReplay is given relative paths and its results are looked
// up inside a TempDir, so that folder has to be created before the call.
struct NameCase {
    const char* name;
    std::string typed;
    std::string safe;
};

class SafeName : public testing::TestWithParam<NameCase> {};

TEST_P(SafeName, KeepsOnlyLettersDigitsDashAndUnderscore) {
    EXPECT_EQ(SafeFileNamePart(GetParam().typed), GetParam().safe);
}

// Each byte outside the allowed set becomes one underscore, so "../a/b" turns into "___a_b" with
// its length kept. An empty name still gives "_". The name with a zero byte is built with its
// length, as a plain literal would end at the zero.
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
    // std::tm counts years from 1900 and months from 0, so month 11 appears as 12 in the name.
    start.tm_year = 2026 - 1900;
    start.tm_mon = 11;
    start.tm_mday = 6;
    start.tm_hour = 4;
    start.tm_min = 5;
    start.tm_sec = 9;
    EXPECT_EQ(TopTenReplayFile(420, "Tes/ter", start), "replays/00420-Tes_ter-20261206-040509.qrp");
    // The score is padded to five digits, which 65535 fills.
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
    // A directory iterator promises no order, so the names are sorted before comparing.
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

    // A folder that is not empty cannot be replaced by renaming a file onto it.
    fs::create_directories(dir / "last.qrp/inside");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(KeepReplay(LastReplayFile, "new"));
    // Called to end the capture; the text itself is not checked here.
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(fs::is_directory(dir / "last.qrp/inside")) << "a folder in the way was touched";
}

} // namespace
