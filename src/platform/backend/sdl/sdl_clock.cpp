// The clocks of the real machine: the steady clock that the waits keep, the time of day in
// hundredths of a second, and the moment the game has reached.
#include "platform/backend/sdl/private/sdl_clock.h"
#include <algorithm>

namespace {

using namespace std::chrono_literals;

// A wait that starts later than this after the last one ended starts afresh (docs/backends.md).
constexpr auto CallerSlack = 5ms;

WindowClock::time_point waitDeadline;
bool heldToTimeline = false;

std::uint32_t LocalSecondsSinceMidnight(time_t second) {
    tm local{};
    localtime_r(&second, &local);
    // A leap second counts as the last second of its minute, so the day never passes 24 hours.
    return (local.tm_hour * 60u + local.tm_min) * 60u +
           static_cast<unsigned>(std::min(local.tm_sec, 59));
}

} // namespace

timespec RealTime() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

long long HundredthOf(const timespec& time) {
    return static_cast<long long>(time.tv_sec) * 100 + time.tv_nsec / 10'000'000;
}

WindowClock::time_point StartOfHundredth(long long hundredth) {
    const timespec real = RealTime();
    const long long nsLeft = hundredth * 10'000'000 -
                             (static_cast<long long>(real.tv_sec) * 1'000'000'000 + real.tv_nsec);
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
WindowClock::time_point OweWait(WindowClock::time_point now, unsigned ms) {
    if (!heldToTimeline && now - waitDeadline > CallerSlack) {
        waitDeadline = now;
    }
    waitDeadline += std::chrono::milliseconds(ms);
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
