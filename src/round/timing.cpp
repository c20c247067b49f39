// The shared clock and sound operations: marks within the minute, waits, falling tones.
#include "round/timing.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/speaker.h"
#include "shell/options.h"
#include <algorithm>

std::uint16_t ClockMark = 0;

namespace {

// The last reading of MarkClock or TimeElapsed, in hundredths within its minute, and how much
// time it found elapsed since the mark.
std::uint16_t lastReading = 0;
std::uint16_t lastElapsed = 0;

} // namespace

void MarkClock() {
    TimeOfDay now = GetTimeOfDay();
    ClockMark = static_cast<std::uint16_t>(now.second * 100 + now.hundredth);
    lastReading = ClockMark;
    lastElapsed = 0;
}

bool TimeElapsed(std::uint16_t limit) {
    TimeOfDay now = GetTimeOfDay();
    unsigned s = now.second;
    // A mark in the last two seconds of the previous minute is measured across the change.
    if (s == 0 && ClockMark > 5799) {
        s = 60;
    }
    // Any other change of minute wraps to a huge difference and ends the wait at once.
    std::uint16_t d = static_cast<std::uint16_t>(s * 100 + now.hundredth - ClockMark);
    lastReading = static_cast<std::uint16_t>(now.second * 100 + now.hundredth);
    lastElapsed = d;
    return d > limit;
}

// Until the limit has passed, or the minute changes (which ends the wait as well), nothing but a
// key can change what the polling loop sees.
void IdleUntilElapsed(std::uint16_t limit) {
    if (lastElapsed > limit) {
        return;
    }
    const unsigned untilLimit = limit + 1u - lastElapsed;
    const unsigned untilMinute = 6000u - lastReading;
    IdleForHundredths(std::min(untilLimit, untilMinute));
}

void WaitKeyOrTime(std::uint16_t limit) {
    MarkClock();
    while (!KeyPressed() && !TimeElapsed(limit)) {
        IdleUntilElapsed(limit);
    }
}

void ToneSweep(std::uint16_t from, std::uint16_t to, std::uint16_t stepDelay,
               std::uint16_t divisor) {
    if (SoundOn == 1 && from >= to) {
        for (unsigned i = from;; --i) {
            ToneOn(i / divisor);
            Wait(stepDelay);
            if (i == to) {
                break;
            }
        }
    }
    ToneOff();
}
