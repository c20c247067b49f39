// One game from the first piece to its end.
#include "round/round_loop.h"

std::uint16_t LinesDone = 0;
std::uint8_t RoundFailed = 0;
