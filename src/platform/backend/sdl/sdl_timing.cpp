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

// Short waits in a row, a tone sweep's steps of 1 ms, are slept in batches: a wait returns at
// once while the time owed stays under this, so the processor wakes a tenth as often. The tones
// are stamped at the moment the game has reached, so they sound exactly as if each step slept.
constexpr auto SleepBatch = 10ms;

long long lastHundredth = -1;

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
        const auto wake = NextWakeUp(now, deadline, Sleep::ToDeadline);
        const auto wholeMs = std::chrono::floor<std::chrono::milliseconds>(wake - now);
        if (WindowIsOpen() && !DisplayWatched() && wholeMs >= 1ms) {
            WaitForEvents(now + wholeMs);
        } else {
            SleepOnDisplay(now, wake);
        }
    }
}

// The hundredth sleep is the one a polling loop makes a hundred times a second, so it is a
// single sleep on the display connection, which takes in a key at once and leaves the loop's own
// key poll nothing to ask. A picture or a sound device falling due on the way wakes it early.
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

// The game polls the clock in hundredths of a second; a read in the same hundredth as the
// previous one first sleeps into the next, so a polling loop cannot spin the processor.
std::uint32_t BackendTimeOfDayMs() {
    EndIfSignalled();
    const auto owed = WaitDeadline();
    if (owed > WindowClock::now()) {
        SleepUntil(owed);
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
        const auto wake = NextWakeUp(now, until, Sleep::ToDeadline);
        const bool pushed = WindowIsOpen() && !DisplayWatched() ? WaitForEvents(wake)
                                                                : SleepOnDisplay(now, wake).pushed;
        if (pushed) {
            return;
        }
    }
}

// The time owed is slept in batches; the clock is read only after it has passed.
void BackendWait(unsigned ms) {
    const auto now = WindowClock::now();
    const auto deadline = OweWait(now, ms);
    if (deadline - now >= SleepBatch) {
        SleepUntil(deadline);
    }
}
