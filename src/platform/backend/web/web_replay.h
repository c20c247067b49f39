// A replay shown in the page: the viewer's keys, its pace, and the page's line that says how it
// plays.
#pragma once
#include <chrono>
#include <string_view>

bool ShowingReplay();

enum class ReplayKey {
    Unused,  // a key that does nothing to the replay
    Steered, // Space, Right, Left or a jump back (made at the game's next wake), pressed or held
    Skips,   // a jump that goes forward (PgDn, Tab): the run plays on unseen from here
    Ends,    // Esc
};
// A key the player pressed while a replay is shown, by the browser's name of it, at the game's
// clock `game`. Held down, a key acts once.
ReplayKey HandleReplayKey(std::string_view key, bool repeat, std::chrono::nanoseconds game);
// A jump back the player asked for ends the game's run here, throwing ReplayJumpBack.
void JumpBackIfAsked();
// A wait of the game, in ms, as long as it lasts at the replay's speed.
double PacedWaitMs(unsigned ms);
// A pause asked for begins here, at the game's clock `game`: true once, and the page says so.
bool PauseBegins(std::chrono::nanoseconds game);
bool ReplayPaused();
bool LaterThanLastMoment(std::chrono::nanoseconds moment);
// The replay has reached the moment: true where a jump landed on it.
bool MomentReached(std::chrono::nanoseconds moment);
// The time left on the game's clock, at `game`, until the replay reaches `moment`; the page's
// line follows the replay's position on the way.
std::chrono::nanoseconds ReplayTimeLeft(std::chrono::nanoseconds moment,
                                        std::chrono::nanoseconds game);
// While a jump forward plays the run on unseen: no picture, sound or wait.
bool SkippingReplay();
// Whether the jump under way has yet to pass this moment; the first moment past its target ends
// it, the replay's clock then at the target from `game` on.
bool SkipsPast(std::chrono::nanoseconds moment, std::chrono::nanoseconds game);
// The player ends the replay shown: what the game does on its way out is no longer the replay's.
void ViewerEndsReplay();
