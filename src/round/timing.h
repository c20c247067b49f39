// The shared clock and sound operations: marks within the minute, waits, falling tones.
#pragma once
#include <cstdint>

// Seconds x 100 + hundredths of the last mark, 0..5999.
extern std::uint16_t ClockMark;

void MarkClock();
// Whether more than limit hundredths have passed since the mark, measured within the minute.
bool TimeElapsed(std::uint16_t limit);
// Lets the machine sleep while a loop polling keys and TimeElapsed(limit) could see nothing new
// but a key, judged by the last MarkClock or TimeElapsed.
void IdleUntilElapsed(std::uint16_t limit);
// Waits until a key is waiting (it is left there) or limit hundredths have passed.
void WaitKeyOrTime(std::uint16_t limit);
// From `from` down to `to` Hz (each divided by divisor), a step every stepDelay ms, then silence.
void ToneSweep(std::uint16_t from, std::uint16_t to, std::uint16_t stepDelay,
               std::uint16_t divisor);
