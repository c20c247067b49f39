// Playing a tour level by level, and its result banners.
#pragma once
#include "round/score.h"

// Plays the levels of TourFileName until the last one or the first lost or quit round, then
// shows the banner; the well is empty again afterwards.
void PlayTour(const ScoringRules& rules);
// "Y O U" sliding down to the middle of the well, "L O S E" rising to meet it.
void LoseBanner();
// "Y O U" and "W I N" growing in place.
void WinBanner();
