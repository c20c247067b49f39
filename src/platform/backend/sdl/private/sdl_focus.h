// The game standing still while its window is away (unfocused or minimised, the player elsewhere)
// or the replay it shows is paused.
#pragma once

// What the window's events say of it; the game stands still from the moment it is away, when the
// player wants that, and goes on when it is back.
void WindowFocusChanged(bool focused);
void WindowMinimisedChanged(bool minimised);
// A paused replay stands still in the same way, whatever the focus.
void PauseReplay(bool paused);
// And so does the game under the controls screen.
void ControlsScreenShown(bool shown);
