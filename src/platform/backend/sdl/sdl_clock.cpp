// The clocks of the real machine: the steady clock that the waits keep, the time of day in
// hundredths of a second, the moment the game has reached, and the game's clocks standing still.
#include "platform/backend/sdl/private/sdl_clock.h"
#include <algorithm>
#include <optional>

namespace {

using namespace std::chrono_literals;

// A wait that starts later than this after the last one ended starts afresh (docs/backends.md).
constexpr auto CallerSlack = 5ms;

// The run's moments count from here, before the game's first input.
const WindowClock::time_point runStart = WindowClock::now();

WindowClock::time_point waitDeadline;
bool heldToTimeline = false;

// The time the game's clocks have stood still, and since when they stand still now.
std::chrono::nanoseconds stoodStill{0};
std::optional<WindowClock::time_point> stoppedAt;
WindowClock::time_point momentAtStop;

std::uint32_t LocalSecondsSinceMidnight(time_t second) {
    tm local{};
    localtime_r(&second, &local);
    // A leap second counts as the last second of its minute, so the day never passes 24 hours.
    return (local.tm_hour * 60u + local.tm_min) * 60u +
           static_cast<unsigned>(std::min(local.tm_sec, 59));
}

timespec RealTime() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

} // namespace

long long HundredthOf(const timespec& time) {
    return static_cast<long long>(time.tv_sec) * 100 + time.tv_nsec / 10'000'000;
}

timespec GameTimeAt(const timespec& real, WindowClock::time_point now) {
    const std::chrono::nanoseconds behind = stoodStill + (stoppedAt ? now - *stoppedAt : 0ns);
    const long long ns =
        static_cast<long long>(real.tv_sec) * 1'000'000'000 + real.tv_nsec - behind.count();
    return {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

timespec GameTimeOfDay() {
    return GameTimeAt(RealTime(), WindowClock::now());
}

WindowClock::time_point StartOfHundredth(long long hundredth) {
    const timespec game = GameTimeOfDay();
    const long long nsLeft = hundredth * 10'000'000 -
                             (static_cast<long long>(game.tv_sec) * 1'000'000'000 + game.tv_nsec);
    return WindowClock::now() + std::chrono::nanoseconds(nsLeft);
}

// Local time is worked out once a second; within the second only the fraction moves.
std::uint32_t MsSinceMidnight(const timespec& time) {
    static time_t second = -1;
    static std::uint32_t secondMs = 0;
    if (time.tv_sec != second) {
        second = time.tv_sec;
        secondMs = LocalSecondsSinceMidnight(time.tv_sec) * 1000u;
    }
    return secondMs + static_cast<std::uint32_t>(time.tv_nsec / 1'000'000);
}

WindowClock::time_point WaitDeadline() {
    return waitDeadline;
}

// Steps in a row end on the previous step's deadline plus their length, so they do not drift.
WindowClock::time_point OweWait(WindowClock::time_point now, std::chrono::nanoseconds wait) {
    if (!heldToTimeline && now - waitDeadline > CallerSlack) {
        waitDeadline = now;
    }
    waitDeadline += wait;
    return waitDeadline;
}

WindowClock::time_point GameMoment() {
    return std::max(WindowClock::now(), waitDeadline);
}

WindowClock::time_point StartTimeline() {
    waitDeadline = GameMoment();
    return waitDeadline;
}

void HoldWaitsToTimeline(bool hold) {
    heldToTimeline = hold;
}

bool WaitsHeldToTimeline() {
    return heldToTimeline;
}

WindowClock::time_point StopGameClocks(WindowClock::time_point now) {
    stoppedAt = now;
    momentAtStop = std::max(now, waitDeadline);
    return momentAtStop;
}

WindowClock::time_point RunGameClocks(WindowClock::time_point now) {
    const auto stood = now - stoppedAt.value_or(now);
    stoppedAt.reset();
    stoodStill += stood;
    waitDeadline += stood;
    return momentAtStop + stood;
}

bool GameClocksStopped() {
    return stoppedAt.has_value();
}

// The deadline is moved on by a stop only once it ends, so until then it is less only the time
// stood still before.
std::chrono::nanoseconds GameElapsedAt(WindowClock::time_point now) {
    const std::chrono::nanoseconds behind = stoodStill + (stoppedAt ? now - *stoppedAt : 0ns);
    return std::max(now - behind, waitDeadline - stoodStill) - runStart;
}
