// What quarri's main() asks of the window: how it first appears, what it shows and plays, and
// ending in order on an end signal.
#pragma once
#include <filesystem>
#include <optional>

// Installs the handlers of SIGINT, SIGTERM and SIGHUP and blocks them outside the game's waits.
// Call before anything else starts, so that every thread after is born with them blocked.
void CatchEndSignals();

constexpr int LargestScale = 16;

// How the window first appears, from the command line.
struct WindowStart {
    int scale = 0; // times 640 x 480; 0 for the largest that fits the desktop
    bool fullscreen = false;
};
void SetWindowStart(const WindowStart& start);

// How the picture is enlarged: by whole steps with square pixels; as large as the window or
// screen allows, some pixels a row or column wider than others; or as large, each pixel's edge
// softened by at most one window pixel so that all look alike.
enum class Scaling { Integer, Fit, Sharp };
// Nothing: sharp in full screen, integer in a window.
void SetScaling(std::optional<Scaling> scaling);

// How the window opened (at a real scale, never 0) and how the player left it when it was taken
// away: the scale of its picture and full screen. Nothing before a window has been opened.
struct WindowLeft {
    WindowStart opened;
    WindowStart left;
};
std::optional<WindowLeft> LastWindow();

// Where F12 writes its pictures; the current directory until this is called.
void SetScreenshotFolder(const std::filesystem::path& folder);

// From now on the window shows a replay: the player's keys, which never reach the game, pause it
// (Space), double its speed up to 16 times (Right), halve it (Left) and end it (Esc), and the
// window's title says that it is a replay and its speed.
void ShowReplayInWindow();

// Whether the replay shown was ended by the player (Esc, a closed window, an end signal) before
// its own end, so that what it recorded after is not expected.
bool ReplayEndedByViewer();

// Whether the game stands still while its window is unfocused or minimised; it does by default.
void SetPauseOnFocusLoss(bool pause);

constexpr int LargestVolume = 100;
// The speaker's loudness in percent; F9 in the window mutes and unmutes it on top.
void SetSoundVolume(int percent);
