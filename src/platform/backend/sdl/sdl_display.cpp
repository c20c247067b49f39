// Watching the display connection that the window's events come by, and what the window asks of
// the display where no window manager answers.
#include "platform/backend/sdl/private/sdl_display.h"
#include "platform/errors.h"
#include "platform/process.h"
#include <SDL_syswm.h>
#include <X11/Xatom.h>

namespace {

int displayFd = -1;
bool eventsMayWait = true;

// Xlib ends the process when the connection breaks (the server gone, the window killed), from
// inside whatever call noticed it, so the run cannot unwind to main: it ends here, the top ten
// saved first.
int DisplayLost(Display*) {
    EndAtOnce(RunTimeError(GraphicsError, "keep the window open", "(the display went away)"));
}

// The window as X knows it; no display off X.
struct XWindow {
    Display* display = nullptr;
    ::Window window = 0;
};
XWindow XWindowOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return {};
    }
    return {info.info.x11.display, info.info.x11.window};
}

int IgnoreError(Display*, XErrorEvent*) {
    return 0;
}

// The window that `of` names as its window manager's, or 0. A manager that ended may have left its
// name on the root window, naming a window that is gone: the error that asking it brings is
// ignored, as SDL's own handler would end the process.
::Window ManagerWindowNamedBy(Display* display, ::Window of) {
    XSync(display, False);
    const XErrorHandler previous = XSetErrorHandler(IgnoreError);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    ::Window named = 0;
    if (XGetWindowProperty(display, of, XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False), 0,
                           1, False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1) {
        named = *reinterpret_cast<const ::Window*>(data);
    }
    if (data != nullptr) {
        XFree(data);
    }
    XSync(display, False);
    XSetErrorHandler(previous);
    return named;
}

} // namespace

bool WindowManagerRuns(SDL_Window* window) {
    Display* display = XWindowOf(window).display;
    if (display == nullptr) {
        return true;
    }
    // The manager's own window names itself while the manager lives.
    const ::Window named = ManagerWindowNamedBy(display, DefaultRootWindow(display));
    return named != 0 && ManagerWindowNamedBy(display, named) == named;
}

void PlaceWindowOnDisplay(SDL_Window* window, const SDL_Rect& place) {
    const XWindow x = XWindowOf(window);
    if (x.display == nullptr) {
        return;
    }
    XMoveResizeWindow(x.display, x.window, place.x, place.y, static_cast<unsigned>(place.w),
                      static_cast<unsigned>(place.h));
    XRaiseWindow(x.display, x.window);
    XFlush(x.display);
}

void WatchDisplay(SDL_Window* window) {
    Display* display = XWindowOf(window).display;
    displayFd = -1;
    if (display != nullptr) {
        displayFd = ConnectionNumber(display);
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
