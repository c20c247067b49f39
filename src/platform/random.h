// The game's pseudo-random numbers.
#pragma once
#include <cstdint>

// Seeds the generator from the time of day.
void Randomize();
void SetRandomSeed(std::uint32_t seed);
// 0..n-1, and 0 when n is 0.
unsigned Random(unsigned n);
