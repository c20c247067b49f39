// Tests of the window's wait deadline: the game's own timeline against a thread that wakes late.
#include "platform/backend/sdl/private/sdl_clock.h"
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// A sweep of 1 ms steps whose thread wakes 40 ms late after every step: held to the timeline,
// the waits add up from the sweep's start, so the steps it stamps keep their lengths; let go,
// a late wait starts afresh from the present, as one between two unrelated steps should.
TEST(WaitTimeline, LateWakeUpsStretchNothingWhileHeld) {
    const WindowClock::time_point start = StartTimeline();
    HoldWaitsToTimeline(true);
    WindowClock::time_point deadline;
    for (int step = 1; step <= 170; ++step) {
        deadline = OweWait(start + step * 41ms, 1);
    }
    EXPECT_EQ(deadline, start + 170ms);
    EXPECT_EQ(WaitDeadline(), start + 170ms);
    HoldWaitsToTimeline(false);
    const WindowClock::time_point late = start + 10s;
    EXPECT_EQ(OweWait(late, 1), late + 1ms);
}

} // namespace
