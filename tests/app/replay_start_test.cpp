// Tests of the moment a replay is shown from, as the viewer hands it to the program it starts.
#include "app/window/replay_start.h"
#include <gtest/gtest.h>

namespace {

TEST(HandedOnReplayStart, ComesBackAsHandedOn) {
    for (const ReplayStart& start :
         {ReplayStart{}, ReplayStart{42'000, 2, true}, ReplayStart{1ull << 40, 16, false}}) {
        const std::optional<ReplayStart> read = ReplayStartIn(ReplayStartText(start));
        ASSERT_TRUE(read) << ReplayStartText(start);
        EXPECT_EQ(read->atMs, start.atMs);
        EXPECT_EQ(read->speed, start.speed);
        EXPECT_EQ(read->paused, start.paused);
    }
}

TEST(HandedOnReplayStart, AnyOtherTextIsNone) {
    for (const char* text :
         {"", "42000", "42000 2", "42000 3x", "42000 32x", "42000 0x", "-1 1x", "42000 2x stopped",
          "42000 2x paused ", " 42000 2x", "42000  2x", "x 1x"}) {
        EXPECT_FALSE(ReplayStartIn(text)) << '"' << text << '"';
    }
}

} // namespace
