// What quarri's main() asks of the window: how it first appears, what it shows and plays, and
// ending in order on an end signal.
#pragma once
#include "platform/replay.h"
#include "platform/replay_pace.h"
#include <cstdint>
#include <filesystem>
#include <optional>

// Installs the handlers of SIGINT, SIGTERM and SIGHUP and blocks them outside the game's waits.
// Call before anything else starts, so that every thread after is born with them blocked.
void CatchEndSignals();

constexpr int LargestScale = 16;

// A window's size on the desktop, in its points (the display's pixels but on a high-DPI one).
struct WindowSize {
    int width = 0, height = 0;
    bool operator==(const WindowSize&) const = default;
};

// How the window first appears, from the command line and the config file.
struct WindowStart {
    int scale = 0;   // times 640 x 480; 0 for `size`
    WindowSize size; // 0 x 0 for the largest that fits the desktop, by whole scales for integer
    bool fullscreen = false;
};
void SetWindowStart(const WindowStart& start);

// How the picture is enlarged: by whole steps with square pixels; as large as the window or
// screen allows, some pixels a row or column wider than others; or as large, each pixel's edge
// softened by at most one window pixel so that all look alike.
enum class Scaling { Integer, Fit, Sharp };
// Nothing: sharp.
void SetScaling(std::optional<Scaling> scaling);

// How a window was: its size out of full screen (the one it had before, or would have after) and
// whether it was in full screen.
struct WindowShape {
    WindowSize size;
    bool fullscreen = false;
};
// How the window opened and how the player left it when it was taken away. Nothing before a window
// has been opened.
struct WindowLeft {
    WindowShape opened;
    WindowShape left;
};
std::optional<WindowLeft> LastWindow();

// Where F12 writes its pictures; the current directory until this is called.
void SetScreenshotFolder(const std::filesystem::path& folder);

// From now on the window shows a replay: the player's keys, which never reach the game, pause it
// (Space), double its speed up to 16 times (Right), halve it (Left), jump 10 s forward (PgDn) or
// back (PgUp), to its start (Home) or to the next key the recorded player pressed (Tab), and end
// it (Esc); the window's title says that it is a replay, where it is and its speed. A jump back
// throws ReplayJumpBack out of the game.
void ShowReplayInWindow(const ReplayTimes& times, const ReplayStart& start);

// Whether the replay shown was ended by the player (Esc, a closed window, an end signal) before
// its own end, so that what it recorded after is not expected.
bool ReplayEndedByViewer();

// Whether the game stands still while its window is unfocused or minimised; it does by default.
void SetPauseOnFocusLoss(bool pause);

constexpr int LargestVolume = 100;
// The speaker's loudness in percent; F9 in the window mutes and unmutes it on top.
void SetSoundVolume(int percent);
