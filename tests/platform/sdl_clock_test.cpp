// Tests of the window's clocks: the game's own timeline against a thread that wakes late, and the
// game's clocks standing still.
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
        deadline = OweWait(start + step * 41ms, 1ms);
    }
    EXPECT_EQ(deadline, start + 170ms);
    EXPECT_EQ(WaitDeadline(), start + 170ms);
    HoldWaitsToTimeline(false);
    const WindowClock::time_point late = start + 10s;
    EXPECT_EQ(OweWait(late, 1ms), late + 1ms);
}

} // namespace

long long Ns(const timespec& time) {
    return static_cast<long long>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

timespec Later(const timespec& time, std::chrono::nanoseconds by) {
    const long long ns = Ns(time) + by.count();
    return {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

// Stopped for 5 s in the middle of a sweep's 8 ms step: the time of day the game reads stands
// still at the stop and goes on from there, 5 s behind the machine's; the step still owed ends
// 5 s later, and the tones' timeline goes on from the moment the game had reached.
TEST(GameClocks, StandStillFromTheStopAndGoOnWhereTheyStood) {
    const WindowClock::time_point start = StartTimeline();
    HoldWaitsToTimeline(true);
    const timespec real{1'000'000, 0};
    const long long behindBefore = Ns(real) - Ns(GameTimeAt(real, start));
    ASSERT_EQ(OweWait(start, 8ms), start + 8ms);

    EXPECT_EQ(StopGameClocks(start + 2ms), start + 8ms);
    EXPECT_TRUE(GameClocksStopped());
    const long long atStop = Ns(GameTimeAt(Later(real, 2ms), start + 2ms));
    EXPECT_EQ(Ns(GameTimeAt(Later(real, 3s), start + 3s)), atStop);

    EXPECT_EQ(RunGameClocks(start + 5s + 2ms), start + 5s + 8ms);
    EXPECT_FALSE(GameClocksStopped());
    EXPECT_EQ(WaitDeadline(), start + 5s + 8ms);
    EXPECT_EQ(Ns(GameTimeAt(Later(real, 5s + 2ms), start + 5s + 2ms)), atStop);
    EXPECT_EQ(Ns(GameTimeAt(Later(real, 6s), start + 6s)), Ns(real) + 1'000'000'000 - behindBefore);
    EXPECT_EQ(OweWait(start + 5s + 9ms, 1ms), start + 5s + 9ms);
    HoldWaitsToTimeline(false);
}

// A stop while the game is behind its waits (the thread woke late) goes on from the present, and
// waits that had all passed start afresh after it, as they would without it.
TEST(GameClocks, AStopAfterTheWaitsEndedGoesOnFromThePresent) {
    const WindowClock::time_point start = WindowClock::now() + 1h;
    OweWait(start, 3ms);
    EXPECT_EQ(StopGameClocks(start + 10ms), start + 10ms);
    EXPECT_EQ(RunGameClocks(start + 2s), start + 2s);
    EXPECT_EQ(OweWait(start + 2s + 20ms, 1ms), start + 2s + 21ms);
}

// The run's moment follows the game: ahead of the clock by the waits owed, standing still while the
// game does, and going on after without the time stood still.
TEST(GameClocks, TheRunsMomentLeavesOutTheTimeStoodStill) {
    const WindowClock::time_point start = WindowClock::now() + 2h;
    const auto at = [&](WindowClock::time_point now) { return GameElapsedAt(now); };
    const auto before = at(start);
    OweWait(start, 30ms);
    EXPECT_EQ(at(start) - before, 30ms) << "the waits owed are the game's moment";
    StopGameClocks(start + 40ms);
    EXPECT_EQ(at(start + 40ms) - before, 40ms);
    EXPECT_EQ(at(start + 5s) - before, 40ms);
    RunGameClocks(start + 5s);
    EXPECT_EQ(at(start + 5s + 10ms) - before, 50ms);
}
