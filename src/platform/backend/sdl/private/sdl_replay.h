// A replay shown in the window: its pace, which the player pauses and speeds up with the keys that
// no longer reach the game, and the window's title that says so.
#pragma once
#include "platform/backend/sdl/private/sdl_clock.h"
#include "platform/backend/sdl/private/sdl_replay_pace.h"
#include <SDL_events.h>
#include <string>

bool ShowingReplay();
// A key the player pressed while a replay is shown: Space pauses and goes on, Right doubles the
// speed and Left halves it, Esc ends the run; every other key does nothing.
void HandleReplayKey(const SDL_KeyboardEvent& event);
// "Quarrifex", or what replay is shown: "Quarrifex - replay 2x", "Quarrifex - replay 1x, paused".
std::string WindowTitle();
// A wait of the game, as long as it lasts at the replay's speed.
std::chrono::nanoseconds PacedWait(unsigned ms);
// Before the inputs of the replay's moment are given: a pause asked for begins there when it is
// later than the last moment reached, as the game has then drawn all it drew at that one.
void PauseIfAsked(std::chrono::nanoseconds moment);
void MomentReached(std::chrono::nanoseconds moment);
// A close or an end signal that ends the game while a replay is shown.
void ViewerEndsReplay();
// The moment the replay has reached, and the time left until it reaches `moment` (see ReplayPace).
std::chrono::nanoseconds ReplayElapsed();
std::chrono::nanoseconds ReplayTimeLeft(std::chrono::nanoseconds moment);
