// A replay shown in the window: its pace, which the player pauses and speeds up with the keys that
// no longer reach the game, and the window's title that says so.
#pragma once
#include "platform/backend/sdl/private/sdl_clock.h"
#include "platform/replay_pace.h"
#include <SDL_events.h>
#include <string>

bool ShowingReplay();
// A key the player pressed while a replay is shown: Space pauses and goes on, Right doubles the
// speed and Left halves it, PgDn, PgUp, Home and Tab jump, Esc ends the run; every other key does
// nothing.
void HandleReplayKey(const SDL_KeyboardEvent& event);
// "Quarrifex", or what replay is shown: "Quarrifex - replay 0:42 / 3:10, 2x", and ", paused".
std::string WindowTitle();
// A wait of the game, as long as it lasts at the replay's speed.
std::chrono::nanoseconds PacedWait(unsigned ms);
// A pause asked for begins only where the game has drawn all it drew at the replay's last moment:
// in a wait, or before the inputs of a later moment are given.
void PauseIfAsked();
bool LaterThanLastMoment(std::chrono::nanoseconds moment);
// The replay has reached the moment: where a jump landed on it, the tone the game last asked for
// sounds from here.
void MomentReached(std::chrono::nanoseconds moment);
// A close or an end signal that ends the game while a replay is shown.
void ViewerEndsReplay();
// The moment the replay has reached, and the time left until it reaches `moment` (see ReplayPace).
std::chrono::nanoseconds ReplayElapsed();
std::chrono::nanoseconds ReplayTimeLeft(std::chrono::nanoseconds moment);
// While a jump forward plays the run on unseen: no picture, sound or wait.
bool SkippingReplay();
// Whether the jump under way has yet to pass this moment; the first moment past its target ends
// it, the replay's clock then at the target.
bool SkippedPast(std::chrono::nanoseconds moment);
// The game asks for a tone: false while it is not to be heard, as a jump plays on.
bool ToneHeard(unsigned hz);
