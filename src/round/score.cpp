// The score of the current mode and the piece statistics bars.
#include "round/score.h"

std::uint16_t Score = 0;
StatBar StatBars[8] = {};
