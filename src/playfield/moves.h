// Moving, turning and dropping the falling piece, and the flags its landing sets.
#pragma once
#include <cstdint>

extern std::uint8_t Landed;
extern std::uint8_t ToppedOut;
