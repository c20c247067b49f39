// The clock of the real machine: time of day in hundredth steps, and waits against a deadline.
#include "platform/backend/sdl/private/sdl_timing.h"
#include "platform/backend/backend.h"
#include "platform/backend/sdl/private/sdl_input.h"
#include "platform/backend/sdl/private/sdl_signals.h"
#include "platform/backend/sdl/private/sdl_sound.h"
#include "platform/backend/sdl/private/sdl_video.h"
#include <algorithm>
#include <cstdint>
#include <ctime>

namespace {

using namespace std::chrono_literals;

// A wait that starts later than this after the last one ended was not part of a run of steps:
// its deadline starts afresh instead of making up for the time the caller spent.
constexpr auto CallerSlack = 5ms;
// A loop that reads only the clock still keeps the window alive, at the pace of the clock.
constexpr auto EventPace = 10ms;
// Short waits in a row, a tone sweep's steps of 1 ms, are slept in batches: a wait returns at
// once while the time owed stays under this, so the processor wakes a tenth as often. The tones
// are stamped at the moment the game has reached, so they sound exactly as if each step slept.
constexpr auto SleepBatch = 10ms;

long long lastHundredth = -1;
WindowClock::time_point waitDeadline;

timespec RealTime() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

long long HundredthOf(const timespec& time) {
    return static_cast<long long>(time.tv_sec) * 100 + time.tv_nsec / 10'000'000;
}

std::uint32_t LocalSecondsSinceMidnight(time_t second) {
    tm local{};
    localtime_r(&second, &local);
    // A leap second counts as the last second of its minute, so the day never passes 24 hours.
    return (local.tm_hour * 60u + local.tm_min) * 60u +
           static_cast<unsigned>(std::min(local.tm_sec, 59));
}

// Sleeps watching the display, so the window stays alive and changed pictures are presented;
// the deadline is kept to the nanosecond, so that steps of 1 ms keep their length. Without a
// connection to watch, SDL's wait takes whole milliseconds and a plain sleep the rest.
void SleepUntil(WindowClock::time_point deadline) {
    for (;;) {
        ServiceMachine();
        const auto now = WindowClock::now();
        if (now >= deadline) {
            return;
        }
        const auto wake = std::min({deadline, NextPresentDue(), IdleSoundCloseDue()});
        const auto wholeMs = std::chrono::floor<std::chrono::milliseconds>(wake - now);
        if (WindowIsOpen() && !DisplayWatched() && wholeMs >= 1ms) {
            WaitForEvents(now + wholeMs);
        } else {
            SleepOnDisplay(now, wake);
        }
    }
}

// The moment the hundredth `hundredth` begins, on the steady clock that the sleeps keep.
WindowClock::time_point StartOfHundredth(long long hundredth) {
    const timespec real = RealTime();
    const long long nsLeft = hundredth * 10'000'000 -
                             (static_cast<long long>(real.tv_sec) * 1'000'000'000 + real.tv_nsec);
    return WindowClock::now() + std::chrono::nanoseconds(nsLeft);
}

// The hundredth sleep is the one a polling loop makes a hundred times a second, so it is a
// single sleep on the display connection, which takes in a key at once and leaves the loop's own
// key poll nothing to ask. A picture or a sound device falling due on the way wakes it early.
void SleepIntoNextHundredth(long long hundredth) {
    const auto boundary = StartOfHundredth(hundredth + 1);
    auto now = WindowClock::now();
    for (;;) {
        ServiceMachineAtPace(now, EventPace);
        const auto wake = std::min({boundary, NextPresentDue(), IdleSoundCloseDue()});
        if (SleepOnDisplay(now, wake).ranToTheEnd && wake == boundary) {
            return;
        }
        now = WindowClock::now();
        if (now >= boundary) {
            return;
        }
    }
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

} // namespace

// The game polls the clock in hundredths of a second; a read in the same hundredth as the
// previous one first sleeps into the next, so a polling loop cannot spin the processor.
std::uint32_t BackendTimeOfDayMs() {
    EndIfSignalled();
    if (waitDeadline > WindowClock::now()) {
        SleepUntil(waitDeadline);
    }
    timespec now = RealTime();
    while (HundredthOf(now) == lastHundredth) {
        SleepIntoNextHundredth(lastHundredth);
        now = RealTime();
    }
    PresentIfDue();
    lastHundredth = HundredthOf(now);
    return MsSinceMidnight(now);
}

// One sleep for the whole time a polling loop has nothing to do, instead of one a hundredth: a
// key, a picture or sound device falling due, or an end signal wakes it, and a key ends it.
void BackendIdle(unsigned hundredths) {
    if (lastHundredth < 0) {
        return;
    }
    const auto until = StartOfHundredth(lastHundredth + hundredths);
    for (;;) {
        if (ServiceMachine()) {
            return;
        }
        const auto now = WindowClock::now();
        if (now >= until) {
            return;
        }
        const auto wake = std::min({until, NextPresentDue(), IdleSoundCloseDue()});
        const bool pushed = WindowIsOpen() && !DisplayWatched() ? WaitForEvents(wake)
                                                                : SleepOnDisplay(now, wake).pushed;
        if (pushed) {
            return;
        }
    }
}

// Steps of a few milliseconds in a row (a tone sweep) each end on the previous step's deadline
// plus their length, so the time the caller spends between them does not add up; the clock is
// read only after the time owed has passed.
void BackendWait(unsigned ms) {
    const auto now = WindowClock::now();
    if (now - waitDeadline > CallerSlack) {
        waitDeadline = now;
    }
    waitDeadline += std::chrono::milliseconds(ms);
    if (waitDeadline - now >= SleepBatch) {
        SleepUntil(waitDeadline);
    }
}

WindowClock::time_point GameMoment() {
    return std::max(WindowClock::now(), waitDeadline);
}
