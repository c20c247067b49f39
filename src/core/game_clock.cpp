// The game's clock: marks within the minute and the waits measured from them.
#include "core/game_clock.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include <algorithm>

GameClock gameClock;

std::uint16_t HundredthsSinceMark(std::uint16_t mark, unsigned second, unsigned hundredth) {
    if (second == 0 && mark > 5799) {
        second = 60;
    }
    return static_cast<std::uint16_t>(second * 100 + hundredth - mark);
}

void MarkClock() {
    TimeOfDay now = GetTimeOfDay();
    gameClock.ClockMark = static_cast<std::uint16_t>(now.second * 100 + now.hundredth);
    gameClock.lastReading = gameClock.ClockMark;
    gameClock.lastElapsed = 0;
}

bool TimeElapsed(std::uint16_t limitHundredths) {
    TimeOfDay now = GetTimeOfDay();
    const std::uint16_t d = HundredthsSinceMark(gameClock.ClockMark, now.second, now.hundredth);
    gameClock.lastReading = static_cast<std::uint16_t>(now.second * 100 + now.hundredth);
    gameClock.lastElapsed = d;
    return d > limitHundredths;
}

// Until the limit has passed, or the minute changes (which ends the wait as well), nothing but a
// key can change what the polling loop sees.
void IdleUntilElapsed(std::uint16_t limitHundredths) {
    if (gameClock.lastElapsed > limitHundredths) {
        return;
    }
    const unsigned untilLimit = limitHundredths + 1u - gameClock.lastElapsed;
    const unsigned untilMinute = 6000u - gameClock.lastReading;
    IdleForHundredths(std::min(untilLimit, untilMinute));
}

void WaitKeyOrTime(std::uint16_t limitHundredths) {
    MarkClock();
    while (!KeyPressed() && !TimeElapsed(limitHundredths)) {
        IdleUntilElapsed(limitHundredths);
    }
}
