// Tour files of 225-byte level records, the built-in tour, and the level in play.
#include "tour/tour_file.h"

std::string TourFileName;
std::uint8_t LevelRallenty[4] = {};
std::uint16_t LevelGoal = 0;
std::uint8_t LastLevel = 0;
