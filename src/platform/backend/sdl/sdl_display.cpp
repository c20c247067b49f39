// Watching the display connection that the window's events come by.
#include "platform/backend/sdl/private/sdl_display.h"
#include <SDL_syswm.h>

namespace {

int displayFd = -1;
bool eventsMayWait = true;

} // namespace

void WatchDisplay(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    displayFd = -1;
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        displayFd = ConnectionNumber(info.info.x11.display);
    }
    eventsMayWait = true;
}

void ForgetDisplay() {
    displayFd = -1;
}

bool DisplayWatched() {
    return displayFd >= 0;
}

int DisplayFd() {
    return displayFd;
}

void EventsMayHaveArrived() {
    eventsMayWait = true;
}

bool EventsMayWait() {
    return eventsMayWait;
}

void EventsTakenIn() {
    eventsMayWait = false;
}
