// The main menu loop and its game modes.
#pragma once
#include <cstdint>

// 1 Easy, 2 Normal, 3 Difficult; 0 when the difficulty menu was left.
extern std::uint8_t Difficulty;
