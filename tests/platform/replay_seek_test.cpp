// Tests of where the replay viewer's keys take it and how its position is said.
#include "platform/replay_seek.h"
#include <gtest/gtest.h>

namespace {

// The end and the last two keys lie close together, half a second between the keys, so the cases
// can tell the next key from the one just reached.
const ReplayTimes Times{190'500, {2'000, 125'000, 125'500}};

// An empty target means the jump goes nowhere.
struct JumpCase {
    const char* name;
    ReplayJump jump;
    std::uint64_t atMs;
    std::optional<std::uint64_t> target;
};

class Jump : public testing::TestWithParam<JumpCase> {};

TEST_P(Jump, LandsOnItsMoment) {
    const JumpCase& c = GetParam();
    EXPECT_EQ(JumpTarget(c.jump, c.atMs, Times), c.target);
}

// Both ends are clamped: 9'999 less ten seconds would fall below 0 in an unsigned number, and
// 185'000 plus ten seconds is 195'000, past the end at 190'500. The next key lies strictly after
// the moment, so from 125'000 it is 125'500.
INSTANTIATE_TEST_SUITE_P(
    Keys, Jump,
    testing::Values(JumpCase{"BackTenSeconds", ReplayJump::Back, 42'300, 32'300},
                    JumpCase{"BackNoFurtherThanTheStart", ReplayJump::Back, 9'999, 0},
                    JumpCase{"ForwardTenSeconds", ReplayJump::Forward, 42'300, 52'300},
                    JumpCase{"ForwardNoFurtherThanTheEnd", ReplayJump::Forward, 185'000, 190'500},
                    JumpCase{"ToTheStart", ReplayJump::Start, 42'300, 0},
                    JumpCase{"ToTheFirstKey", ReplayJump::NextKey, 0, 2'000},
                    JumpCase{"FromAKeyToTheNext", ReplayJump::NextKey, 125'000, 125'500},
                    JumpCase{"PastTheLastKeyNowhere", ReplayJump::NextKey, 125'500, std::nullopt}),
    [](const testing::TestParamInfo<JumpCase>& tested) { return tested.param.name; });

// Seconds are cut, not rounded, so 42'999 ms is still 0:42, and minutes are not carried into
// hours: 3'725 s is 62 times 60 and 5.
TEST(PositionText, IsWholeMinutesAndSecondsOfTheMomentAndTheLength) {
    EXPECT_EQ(PositionText(0, 190'500), "0:00 / 3:10");
    EXPECT_EQ(PositionText(42'999, 190'500), "0:42 / 3:10");
    EXPECT_EQ(PositionText(3'725'000, 3'725'000), "62:05 / 62:05");
    // A replay behind its moments never reads past its end.
    EXPECT_EQ(PositionText(191'000, 190'500), "3:10 / 3:10");
}

} // namespace
