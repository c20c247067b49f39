// Playing a tour level by level, and its result banners.
#include "tour/tour_play.h"

std::uint16_t TourLevel = 0;
