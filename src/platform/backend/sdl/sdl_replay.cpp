// A replay shown in the window: its pace, pause and speed, and the window's title.
#include "platform/backend/sdl/private/sdl_replay.h"
#include "platform/backend/sdl/private/sdl_focus.h"
#include "platform/backend/sdl/private/sdl_video.h"
#include "platform/backend/sdl/sdl_window.h"
#include "platform/errors.h"
#include "platform/replay.h"

namespace {

bool showing = false;
bool paused = false;
// A pause waits for the replay's next moment, so that it stands still between two of the
// recorded run's moments, never halfway through what the game drew at one.
bool pauseAsked = false;
std::chrono::nanoseconds lastMoment{-1};
bool endedByViewer = false;
ReplayPace pace;

void Pause(bool pause) {
    paused = pause;
    pauseAsked = false;
    PauseReplay(paused);
    SetWindowTitle(WindowTitle());
}

std::chrono::nanoseconds GameElapsed() {
    return GameElapsedAt(WindowClock::now());
}

void ChangeSpeed(int speed) {
    if (speed >= 1 && speed <= FastestReplay) {
        pace.ChangeSpeed(speed, GameElapsed());
        SetWindowTitle(WindowTitle());
    }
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
        if (paused) {
            Pause(false);
        } else {
            pauseAsked = !pauseAsked;
        }
        break;
    case SDLK_RIGHT:
        ChangeSpeed(pace.speed * 2);
        break;
    case SDLK_LEFT:
        ChangeSpeed(pace.speed / 2);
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
    return "Quarrifex - replay " + std::to_string(pace.speed) + "x" + (paused ? ", paused" : "");
}

std::chrono::nanoseconds PacedWait(unsigned ms) {
    return std::chrono::nanoseconds(std::chrono::milliseconds(ms)) / pace.speed;
}

std::chrono::nanoseconds ReplayElapsed() {
    return pace.ReplayAt(GameElapsed());
}

void PauseIfAsked() {
    if (pauseAsked) {
        Pause(true);
    }
}

bool LaterThanLastMoment(std::chrono::nanoseconds moment) {
    return moment > lastMoment;
}

void MomentReached(std::chrono::nanoseconds moment) {
    lastMoment = moment;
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
    return pace.Until(moment, GameElapsed());
}
