// Reading the time of day in hundredth steps, and the waits against a deadline, on the real
// machine.
#include "platform/backend/backend.h"
#include "platform/backend/sdl/private/sdl_clock.h"
#include "platform/backend/sdl/private/sdl_display.h"
#include "platform/backend/sdl/private/sdl_input.h"
#include "platform/backend/sdl/private/sdl_machine.h"
#include "platform/backend/sdl/private/sdl_replay.h"
#include "platform/backend/sdl/private/sdl_signals.h"
#include "platform/backend/sdl/private/sdl_video.h"
#include "platform/pace.h"
#include <algorithm>
#include <cstdint>

namespace {

using namespace std::chrono_literals;

// Waits owed under this return at once, the tones kept on their steps (docs/backends.md).
constexpr auto SleepBatch = 10ms;
// How far ahead of the clock the game keeps while a tone sounds, on top of the batch: its tones'
// changes then reach the wave that much before their frames are made (docs/backends.md).
constexpr auto ToneLead = 20ms;

// The hundredths of the game's reads of its time of day.
HundredthSteps timeReads;
// The game's asks for keys as it last read the time.
std::uint64_t keysAskedAtRead = 0;

// A replay's moment as far ahead as a sleep of the steady clock can be held (some 35 years): a
// damaged file's moment further off would not fit the clock's nanoseconds.
constexpr std::uint64_t FurthestMomentMs = std::uint64_t{1} << 40;

// Keeps the deadline to the nanosecond: without a connection to watch, SDL's wait takes the
// whole milliseconds and a plain sleep the rest. The deadline is read afresh after each wake, as
// the game standing still meanwhile puts it later; the sleep ends `lead` before it.
void SleepOutOwedWaits(WindowClock::duration lead = WindowClock::duration::zero()) {
    for (;;) {
        PauseIfAsked();
        ServiceMachine();
        if (SkippingReplay()) {
            return;
        }
        const auto deadline = WaitDeadline() - lead;
        if (WindowClock::now() >= deadline) {
            return;
        }
        const auto wake = BeginSleep(deadline, Sleep::ToDeadline);
        const auto now = WindowClock::now();
        const auto wholeMs = std::chrono::floor<std::chrono::milliseconds>(wake - now);
        if (WindowIsOpen() && !DisplayWatched() && wholeMs >= 1ms) {
            WaitForEvents(now + wholeMs);
        } else {
            SleepOnDisplay(now, wake);
        }
    }
}

// One sleep on the display connection, which a key ends as it comes in, so that the game takes it
// at once (docs/backends.md). False when a key ended it.
bool SleepIntoHundredth(long long hundredth) {
    const auto boundary = StartOfHundredth(hundredth);
    auto now = WindowClock::now();
    for (;;) {
        if (ServiceMachineAtPace(now)) {
            return false;
        }
        const auto wake = BeginSleep(boundary, Sleep::ToDeadline);
        const DisplaySleep slept = SleepOnDisplay(WindowClock::now(), wake);
        if (slept.pushed) {
            return false;
        }
        if (slept.ranToTheEnd && wake == boundary) {
            return true;
        }
        now = WindowClock::now();
        if (now >= boundary) {
            return true;
        }
    }
}

// A read at `now` in the hundredth of the read before it sleeps into the next, unless a key comes
// in first; returns the time it reads.
timespec StepIntoNextHundredth(timespec now) {
    while (const auto span = timeReads.BeforeRead(HundredthOf(now))) {
        const bool slept = SleepIntoHundredth(span->until);
        now = GameTimeOfDay();
        if (!slept) {
            break;
        }
    }
    return now;
}

} // namespace

// A polling loop's read in the same hundredth as its read before first sleeps into the next; reads
// with no ask for keys between them are no loop's and take no time, as on the DOS machine
// (docs/backends.md).
std::uint32_t BackendTimeOfDayMs() {
    EndIfSignalled();
    if (WaitDeadline() > WindowClock::now()) {
        SleepOutOwedWaits();
    }
    timespec now = GameTimeOfDay();
    if (KeysAskedFor() != keysAskedAtRead) {
        keysAskedAtRead = KeysAskedFor();
        now = StepIntoNextHundredth(now);
    }
    PresentIfOverdue();
    timeReads.Read(HundredthOf(now));
    return MsSinceMidnight(now);
}

// One sleep for a polling loop's whole idle time instead of one a hundredth (docs/backends.md).
void BackendIdle(unsigned hundredths) {
    const auto span = timeReads.Idle(hundredths);
    if (!span) {
        return;
    }
    const auto until = StartOfHundredth(span->until);
    for (;;) {
        if (ServiceMachine()) {
            return;
        }
        if (WindowClock::now() >= until) {
            return;
        }
        const auto wake = BeginSleep(until, Sleep::ToDeadline);
        const bool pushed = WindowIsOpen() && !DisplayWatched()
                                ? WaitForEvents(wake)
                                : SleepOnDisplay(WindowClock::now(), wake).pushed;
        if (pushed) {
            return;
        }
    }
}

// The time owed is slept in batches; the clock is read only after it has passed. While a tone
// sounds the game keeps further ahead, so that a thread that wakes late still brings each change
// to the wave before its frames are made (docs/backends.md).
void BackendWait(unsigned ms) {
    if (SkippingReplay()) {
        return;
    }
    const auto now = WindowClock::now();
    const auto deadline = OweWait(now, PacedWait(ms));
    const auto lead = WaitsHeldToTimeline() ? ToneLead : 0ms;
    if (deadline - now >= SleepBatch + lead) {
        SleepOutOwedWaits(lead);
    }
}

// On the game's own clock, which stands still while the window is away: a replay then plays back
// what the player saw, without the time the game was not played.
std::uint64_t BackendElapsedMs() {
    const std::chrono::nanoseconds elapsed =
        ShowingReplay() ? ReplayElapsed() : GameElapsedAt(WindowClock::now());
    return static_cast<std::uint64_t>(
        std::max<long long>(std::chrono::floor<std::chrono::milliseconds>(elapsed).count(), 0));
}

// The window is serviced on the way even when the moment is past, so that a replay that races
// through its moments still presents and takes the player's keys. A pause begins only between
// two moments.
void BackendReachMoment(std::uint64_t elapsedMs) {
    const std::chrono::nanoseconds moment =
        std::chrono::milliseconds(std::min(elapsedMs, FurthestMomentMs));
    if (SkippedPast(moment)) {
        MomentReached(moment);
        return;
    }
    if (LaterThanLastMoment(moment)) {
        PauseIfAsked();
    }
    ServiceMachineAtPace(WindowClock::now());
    for (auto left = ReplayTimeLeft(moment); left > 0ns; left = ReplayTimeLeft(moment)) {
        const auto wake = BeginSleep(WindowClock::now() + left, Sleep::ToDeadline);
        SleepOnDisplay(WindowClock::now(), wake);
        PauseIfAsked();
        ServiceMachine();
    }
    MomentReached(moment);
}
