// The pause screen: the well hidden while the background drifts from colour to colour.
#pragma once
#include <cstdint>

// How much red and green together must change for blue to be free, in palette steps.
constexpr std::uint16_t PauseMinChange = 120;
// Milliseconds between two steps of the background's drift.
constexpr std::uint8_t PauseStepDelay = 15;

// Returns after one key has been read, with the well and black as they were.
void PauseScreen();
