// A replay shown in the window: its pace, pause and speed, and the window's title.
#include "platform/backend/sdl/private/sdl_replay.h"
#include "platform/backend/sdl/private/sdl_focus.h"
#include "platform/backend/sdl/private/sdl_sound.h"
#include "platform/backend/sdl/private/sdl_video.h"
#include "platform/backend/sdl/sdl_window.h"
#include "platform/errors.h"
#include "platform/replay.h"

namespace {

bool showing = false;
bool endedByViewer = false;
ReplayViewer viewer;
std::string title;
// A jump forward plays the run on unseen and unheard, every call answered at once, until the
// replay's moments pass the target; the tone the game last asked for sounds from the moment that
// lands it.
unsigned toneAsked = 0;

void ShowTitle() {
    std::string now = WindowTitle();
    if (now != title) {
        title = std::move(now);
        SetWindowTitle(title);
    }
}

std::chrono::nanoseconds GameElapsed() {
    return GameElapsedAt(WindowClock::now());
}

// Forward the run plays on to the moment; back it is played again from its start.
void Jump(ReplayJump jump) {
    const ReplayJumped jumped = viewer.Jump(jump, GameElapsed());
    switch (jumped.way) {
    case ReplayJumped::Way::Nowhere:
        return;
    case ReplayJumped::Way::Back:
        throw ReplayJumpBack{jumped.start};
    case ReplayJumped::Way::Forward:
        break;
    }
    PauseReplay(false);
    PlayTone(0);
    ShowTitle();
}

} // namespace

void ShowReplayInWindow(const ReplayTimes& replayTimes, const ReplayStart& start) {
    showing = true;
    viewer.Show(replayTimes, start);
    if (viewer.Skipping()) {
        PlayTone(0);
    }
    ShowTitle();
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
            ShowTitle();
        }
        break;
    case SDLK_RIGHT:
    case SDLK_LEFT:
        if (viewer.SpeedPressed(event.keysym.sym == SDLK_RIGHT, GameElapsed())) {
            ShowTitle();
        }
        break;
    case SDLK_PAGEUP:
        Jump(ReplayJump::Back);
        break;
    case SDLK_PAGEDOWN:
        Jump(ReplayJump::Forward);
        break;
    case SDLK_HOME:
        Jump(ReplayJump::Start);
        break;
    case SDLK_TAB:
        Jump(ReplayJump::NextKey);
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
    return "Quarrifex - replay " + viewer.Position(GameElapsed());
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
        ShowTitle();
    }
}

bool LaterThanLastMoment(std::chrono::nanoseconds moment) {
    return viewer.LaterThanLastMoment(moment);
}

void MomentReached(std::chrono::nanoseconds moment) {
    if (viewer.MomentReached(moment)) {
        PlayTone(toneAsked);
    }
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

// The sleep until the moment wakes at each whole second of the replay on the way, for the title.
std::chrono::nanoseconds ReplayTimeLeft(std::chrono::nanoseconds moment) {
    if (SkippedPast(moment)) {
        return std::chrono::nanoseconds::zero();
    }
    const std::chrono::nanoseconds left = viewer.TimeLeft(moment, GameElapsed());
    ShowTitle();
    return left;
}

bool SkippingReplay() {
    return viewer.Skipping();
}

// Where a jump lands, the pause it carried begins before the moment's inputs.
bool SkippedPast(std::chrono::nanoseconds moment) {
    if (!viewer.Skipping()) {
        return false;
    }
    if (viewer.SkippedPast(moment, GameElapsed())) {
        return true;
    }
    PauseIfAsked();
    ShowTitle();
    return false;
}

bool ToneHeard(unsigned hz) {
    toneAsked = hz;
    return !viewer.Skipping();
}
