// Playing a tour level by level, and its result banners.
#pragma once
#include <cstdint>

extern std::uint16_t TourLevel;
