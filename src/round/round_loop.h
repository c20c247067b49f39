// One game from the first piece to its end by top-out, goal or quit.
#pragma once
#include <cstdint>

extern std::uint16_t LinesDone;
extern std::uint8_t RoundFailed;

// rallenty: the starting fall interval in hundredths (its low 8 bits); goal: lines to complete,
// 0 for none. The outcome is left in RoundFailed, ToppedOut, LinesDone and Score.
void RunRound(std::uint16_t rallenty, std::uint16_t goal);
