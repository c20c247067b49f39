// Tour files of 225-byte level records, the built-in tour, and the level in play.
#pragma once
#include <cstdint>
#include <string>

extern std::string TourFileName;
extern std::uint8_t LevelRallenty[4]; // [1..3] by difficulty
extern std::uint16_t LevelGoal;
extern std::uint8_t LastLevel;
