// The game's one sound effect: a tone falling in pitch, step by step, then silence.
#pragma once
#include <cstdint>

// From `from` down to `to` Hz (each divided by divisor), a step every stepDelayMs, then silence;
// with sound off, only the silence.
void ToneSweep(std::uint16_t from, std::uint16_t to, std::uint16_t stepDelayMs,
               std::uint16_t divisor);
