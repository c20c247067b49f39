// The game's clock: marks within the minute and the waits measured from them.
#pragma once
#include <cstdint>

struct GameClock {
    // Seconds x 100 + hundredths of the last mark, 0..5999.
    std::uint16_t ClockMark = 0;
    // The last reading of MarkClock or TimeElapsed, in hundredths within its minute, and how
    // much time it found elapsed since the mark: what an idle loop may sleep by.
    std::uint16_t lastReading = 0;
    std::uint16_t lastElapsed = 0;
};
extern GameClock gameClock;

// Hundredths from the mark to a reading at second:hundredth, measured within the minute: a mark
// in the last two seconds of the previous minute is measured across the change, any other
// change of minute wraps to a huge difference.
std::uint16_t HundredthsSinceMark(std::uint16_t mark, unsigned second, unsigned hundredth);

void MarkClock();
// Whether more than limitHundredths have passed since the mark, measured within the minute.
bool TimeElapsed(std::uint16_t limitHundredths);
// Lets the machine sleep while a loop polling keys and TimeElapsed(limitHundredths) could see
// nothing new but a key, judged by the last MarkClock or TimeElapsed.
void IdleUntilElapsed(std::uint16_t limitHundredths);
// Waits until a key is waiting (it is left there) or limitHundredths have passed.
void WaitKeyOrTime(std::uint16_t limitHundredths);
