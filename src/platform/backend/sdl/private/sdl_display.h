// Watching the display connection that the window's events come by, and what the window asks of
// the display where no window manager answers.
#pragma once
#include <SDL_video.h>

// A poll first asks the connection whether anything came (docs/backends.md).
void WatchDisplay(SDL_Window* window);
void ForgetDisplay();
bool DisplayWatched();
// The connection's descriptor, or -1 where there is none to watch (then every poll takes in
// events).
int DisplayFd();

// After SDL calls that talk to the display the next poll takes in events anyway (docs/backends.md).
void EventsMayHaveArrived();
bool EventsMayWait();
void EventsTakenIn();

// Whether a window manager runs that makes a window full screen when asked (one that follows the
// desktops' common rules, EWMH); true off X, where the desktop always has one.
bool WindowManagerRuns(SDL_Window* window);
// Gives the window this place and size on the X display directly, above every other window.
void PlaceWindowOnDisplay(SDL_Window* window, const SDL_Rect& place);
