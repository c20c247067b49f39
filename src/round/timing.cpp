// The shared clock and sound operations: marks within the minute, waits, falling tones.
#include "round/timing.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/speaker.h"
#include "shell/options.h"

std::uint16_t ClockMark = 0;

void MarkClock() {
    TimeOfDay now = GetTimeOfDay();
    ClockMark = static_cast<std::uint16_t>(now.second * 100 + now.hundredth);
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
    return d > limit;
}

void WaitKeyOrTime(std::uint16_t limit) {
    MarkClock();
    while (!KeyPressed() && !TimeElapsed(limit)) {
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
