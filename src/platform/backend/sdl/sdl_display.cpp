// Watching the display connection that the window's events come by.
#include "platform/backend/sdl/private/sdl_display.h"
#include "platform/errors.h"
#include "platform/process.h"
#include <SDL_syswm.h>

namespace {

int displayFd = -1;
bool eventsMayWait = true;

// Xlib ends the process when the connection breaks (the server gone, the window killed), from
// inside whatever call noticed it, so the run cannot unwind to main: it ends here, the top ten
// saved first.
int DisplayLost(Display*) {
    EndAtOnce(RunTimeError(GraphicsError, "keep the window open", "(the display went away)"));
}

} // namespace

void WatchDisplay(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    displayFd = -1;
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        displayFd = ConnectionNumber(info.info.x11.display);
        XSetIOErrorHandler(DisplayLost);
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
