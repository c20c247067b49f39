// Watching the display connection that the window's events come by.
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
