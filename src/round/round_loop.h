// One game from the first piece to its end by top-out, goal or quit.
#pragma once
#include "round/score.h"
#include <cstdint>

// rallenty: the starting fall interval in hundredths (its low 8 bits); goal: lines to complete,
// 0 for none. The outcome is left in RoundFailed, ToppedOut, LinesDone and Score.
void RunRound(std::uint16_t rallenty, std::uint16_t goal, const ScoringRules& rules);

struct FallSpeed {
    std::uint8_t rallenty; // hundredths
    std::uint8_t landings; // counted toward the next speed-up, 0..6
};
// Every sixth landing that goes on to a new piece, the interval shrinks: by 1 from 11 or below,
// by 2 up to 52, by 3 up to 83 and by 4 above; it stops at 0.
FallSpeed SpeedUp(FallSpeed speed);
