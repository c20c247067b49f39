// A replay shown in the window: its pace, pause and speed, and the window's title.
#include "platform/backend/sdl/private/sdl_replay.h"
#include "platform/backend/sdl/private/sdl_focus.h"
#include "platform/backend/sdl/private/sdl_video.h"
#include "platform/backend/sdl/sdl_window.h"
#include "platform/errors.h"
#include "platform/replay.h"

namespace {

bool showing = false;
bool endedByViewer = false;
ReplayViewer viewer;

std::chrono::nanoseconds GameElapsed() {
    return GameElapsedAt(WindowClock::now());
}

} // namespace

void ShowReplayInWindow() {
    showing = true;
    SetWindowTitle(WindowTitle());
}

bool ShowingReplay() {
    return showing;
}

// Held down, a key acts once.
void HandleReplayKey(const SDL_KeyboardEvent& event) {
    if (event.repeat != 0) {
        return;
    }
    switch (event.keysym.sym) {
    case SDLK_SPACE:
        if (viewer.PausePressed()) {
            PauseReplay(false);
            SetWindowTitle(WindowTitle());
        }
        break;
    case SDLK_RIGHT:
    case SDLK_LEFT:
        if (viewer.SpeedPressed(event.keysym.sym == SDLK_RIGHT, GameElapsed())) {
            SetWindowTitle(WindowTitle());
        }
        break;
    case SDLK_ESCAPE:
        ViewerEndsReplay();
        throw ProgramEnd{0};
    default:
        break;
    }
}

std::string WindowTitle() {
    if (!showing) {
        return "Quarrifex";
    }
    return "Quarrifex - replay " + std::to_string(viewer.Speed()) + "x" +
           (viewer.Paused() ? ", paused" : "");
}

std::chrono::nanoseconds PacedWait(unsigned ms) {
    return std::chrono::nanoseconds(std::chrono::milliseconds(ms)) / viewer.Speed();
}

std::chrono::nanoseconds ReplayElapsed() {
    return viewer.Pace().ReplayAt(GameElapsed());
}

void PauseIfAsked() {
    if (viewer.PauseBegins()) {
        PauseReplay(true);
        SetWindowTitle(WindowTitle());
    }
}

bool LaterThanLastMoment(std::chrono::nanoseconds moment) {
    return viewer.LaterThanLastMoment(moment);
}

void MomentReached(std::chrono::nanoseconds moment) {
    viewer.MomentReached(moment);
}

// What the game does on its way out is no longer the replay's: its calls go to the window.
void ViewerEndsReplay() {
    if (showing) {
        endedByViewer = true;
        StopReplay();
    }
}

bool ReplayEndedByViewer() {
    return endedByViewer;
}

std::chrono::nanoseconds ReplayTimeLeft(std::chrono::nanoseconds moment) {
    return viewer.Pace().Until(moment, GameElapsed());
}
