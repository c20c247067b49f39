// A replay shown in the page: the viewer's keys, its pace, and the page's line that says how it
// plays.
#pragma once
#include <chrono>
#include <string_view>

bool ShowingReplay();

enum class ReplayKey {
    Unused,  // a key that does nothing to the replay
    Steered, // Space, Right or Left, pressed or held down
    Ends,    // Esc
};
// A key the player pressed while a replay is shown, by the browser's name of it, at the game's
// clock `game`. Held down, a key acts once.
ReplayKey HandleReplayKey(std::string_view key, bool repeat, std::chrono::nanoseconds game);
// A wait of the game, in ms, as long as it lasts at the replay's speed.
double PacedWaitMs(unsigned ms);
// A pause asked for begins here: true once, and the page says so.
bool PauseBegins();
bool ReplayPaused();
bool LaterThanLastMoment(std::chrono::nanoseconds moment);
void MomentReached(std::chrono::nanoseconds moment);
// The time left on the game's clock, at `game`, until the replay reaches `moment`.
std::chrono::nanoseconds ReplayTimeLeft(std::chrono::nanoseconds moment,
                                        std::chrono::nanoseconds game);
// The player ends the replay shown: what the game does on its way out is no longer the replay's.
void ViewerEndsReplay();
