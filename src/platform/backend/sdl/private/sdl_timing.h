// The clock of the real machine, as the sound stamps its tones with it.
#pragma once
#include "platform/backend/sdl/private/sdl_video.h"

// The moment the game has reached: ahead of the steady clock while short waits are owed.
WindowClock::time_point GameMoment();
