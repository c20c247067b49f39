// Moving, turning and dropping the falling piece, and the flags its landing sets.
#include "playfield/moves.h"

std::uint8_t Landed = 0;
std::uint8_t ToppedOut = 0;
