// The window that shows the screen: its size, presenting the picture, full screen, screenshots.
#pragma once
#include "platform/backend/sdl/private/sdl_clock.h"
#include <string>

// Opens the window unless it is open, and makes the whole picture due; true when it opened it.
bool OpenScreen();
bool WindowIsOpen();
// Takes the window away, and with it the connection to the display.
void DestroyWindow();
// For a call that does not sleep, which may come in the middle of a picture: presents a change
// that has waited a frame.
void PresentIfOverdue();
// For a sleep about to begin: presents what changed, if a frame has passed since the last picture
// or the game took a key since.
void PresentBeforeSleep();
// When a sleep must wake to present: never while the screen is unchanged or no window is open.
WindowClock::time_point NextPresentDue();
// Shows the last picture again, after the window was uncovered.
void RepaintWindow();
// Lays the picture out anew in a window that changed its size, and draws all of it.
void WindowResized();
void ToggleFullscreen();
// "Quarrifex" until another title is set; shown at once, and by the window opened later.
void SetWindowTitle(const std::string& title);
// Writes the screen to quarri-NNNN.png in the current folder, with the first free number.
void WriteScreenshot();
