// Watching the display connection that the window's events come by.
#pragma once
#include <SDL_video.h>

// Taking in SDL's events costs a good deal more than the wait before it, so a poll first asks
// the display connection whether anything came.
void WatchDisplay(SDL_Window* window);
void ForgetDisplay();
bool DisplayWatched();
// The connection's descriptor, or -1 where there is none to watch (then every poll takes in
// events).
int DisplayFd();

// SDL calls that talk to the display may read events off the connection on the way; after them
// the next poll takes in events anyway.
void EventsMayHaveArrived();
bool EventsMayWait();
void EventsTakenIn();
