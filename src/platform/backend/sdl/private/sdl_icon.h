// The window's icon: the game's block, drawn at build time by the game's own code.
#pragma once
#include <cstdint>

constexpr int IconSide = 16;
// Red, green and blue bytes, row by row.
extern const std::uint8_t IconRgb[IconSide * IconSide * 3];
