// Reading the time of day in hundredth steps, and the waits against a deadline, on the real
// machine.
#include "platform/backend/backend.h"
#include "platform/backend/sdl/private/sdl_clock.h"
#include "platform/backend/sdl/private/sdl_display.h"
#include "platform/backend/sdl/private/sdl_input.h"
#include "platform/backend/sdl/private/sdl_machine.h"
#include "platform/backend/sdl/private/sdl_signals.h"
#include "platform/backend/sdl/private/sdl_video.h"
#include <cstdint>

namespace {

using namespace std::chrono_literals;

// Waits owed under this return at once, the tones kept on their steps (docs/backends.md).
constexpr auto SleepBatch = 10ms;
// How far ahead of the clock the game keeps while a tone sounds, on top of the batch: its tones'
// changes then reach the wave that much before their frames are made (docs/backends.md).
constexpr auto ToneLead = 20ms;

long long lastHundredth = -1;

// Keeps the deadline to the nanosecond: without a connection to watch, SDL's wait takes the
// whole milliseconds and a plain sleep the rest. The deadline is read afresh after each wake, as
// the game standing still meanwhile puts it later; the sleep ends `lead` before it.
void SleepOutOwedWaits(WindowClock::duration lead = WindowClock::duration::zero()) {
    for (;;) {
        ServiceMachine();
        const auto deadline = WaitDeadline() - lead;
        const auto now = WindowClock::now();
        if (now >= deadline) {
            return;
        }
        const auto wake = NextWakeUp(now, deadline, Sleep::ToDeadline);
        const auto wholeMs = std::chrono::floor<std::chrono::milliseconds>(wake - now);
        if (WindowIsOpen() && !DisplayWatched() && wholeMs >= 1ms) {
            WaitForEvents(now + wholeMs);
        } else {
            SleepOnDisplay(now, wake);
        }
    }
}

// One sleep on the display connection, which takes a key in at once (docs/backends.md).
void SleepIntoNextHundredth(long long hundredth) {
    const auto boundary = StartOfHundredth(hundredth + 1);
    auto now = WindowClock::now();
    for (;;) {
        ServiceMachineAtPace(now);
        const auto wake = NextWakeUp(now, boundary, Sleep::ToDeadline);
        if (SleepOnDisplay(now, wake).ranToTheEnd && wake == boundary) {
            return;
        }
        now = WindowClock::now();
        if (now >= boundary) {
            return;
        }
    }
}

} // namespace

// A read in the same hundredth as the previous one first sleeps into the next (docs/backends.md).
std::uint32_t BackendTimeOfDayMs() {
    EndIfSignalled();
    if (WaitDeadline() > WindowClock::now()) {
        SleepOutOwedWaits();
    }
    timespec now = GameTimeOfDay();
    while (HundredthOf(now) == lastHundredth) {
        SleepIntoNextHundredth(lastHundredth);
        now = GameTimeOfDay();
    }
    PresentIfDue();
    lastHundredth = HundredthOf(now);
    return MsSinceMidnight(now);
}

// One sleep for a polling loop's whole idle time instead of one a hundredth (docs/backends.md).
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
        const auto wake = NextWakeUp(now, until, Sleep::ToDeadline);
        const bool pushed = WindowIsOpen() && !DisplayWatched() ? WaitForEvents(wake)
                                                                : SleepOnDisplay(now, wake).pushed;
        if (pushed) {
            return;
        }
    }
}

// The time owed is slept in batches; the clock is read only after it has passed. While a tone
// sounds the game keeps further ahead, so that a thread that wakes late still brings each change
// to the wave before its frames are made (docs/backends.md).
void BackendWait(unsigned ms) {
    const auto now = WindowClock::now();
    const auto deadline = OweWait(now, ms);
    const auto lead = WaitsHeldToTimeline() ? ToneLead : 0ms;
    if (deadline - now >= SleepBatch + lead) {
        SleepOutOwedWaits(lead);
    }
}

// Counted from the first call, which comes before the game's first input.
static WindowClock::time_point RunStart() {
    static const WindowClock::time_point start = WindowClock::now();
    return start;
}

std::uint64_t BackendElapsedMs() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(WindowClock::now() - RunStart())
            .count());
}

void BackendReachMoment(std::uint64_t elapsedMs) {
    const auto until = RunStart() + std::chrono::milliseconds(elapsedMs);
    for (auto now = WindowClock::now(); now < until; now = WindowClock::now()) {
        ServiceMachine();
        SleepOnDisplay(now, NextWakeUp(now, until, Sleep::ToDeadline));
    }
}
