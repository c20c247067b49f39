// A replay shown in the window: its pace, pause and speed, and the window's title.
#include "platform/backend/sdl/private/sdl_replay.h"
#include "platform/backend/sdl/private/sdl_focus.h"
#include "platform/backend/sdl/private/sdl_replay_seek.h"
#include "platform/backend/sdl/private/sdl_sound.h"
#include "platform/backend/sdl/private/sdl_video.h"
#include "platform/backend/sdl/sdl_window.h"
#include "platform/errors.h"
#include "platform/replay.h"

namespace {

bool showing = false;
bool endedByViewer = false;
ReplayViewer viewer;
ReplayTimes times;
std::string title;

// A jump forward plays the run on unseen and unheard, every call answered at once, until the
// replay's moments pass the target. The replay's clock goes on from the target, and the tone the
// game last asked for sounds once it reaches the moment that passed it: what the game played
// before that moment was played unseen.
struct Skip {
    bool on = false;
    std::uint64_t toMs = 0;
    bool pausedAfter = false;
};
Skip skip;
unsigned toneAsked = 0;
bool landing = false;

void ShowTitle() {
    std::string now = WindowTitle();
    if (now != title) {
        title = std::move(now);
        SetWindowTitle(title);
    }
}

void Pause(bool pause) {
    viewer.Pause(pause);
    PauseReplay(pause);
    ShowTitle();
}

std::chrono::nanoseconds GameElapsed() {
    return GameElapsedAt(WindowClock::now());
}

std::uint64_t PositionMs() {
    if (skip.on) {
        return skip.toMs;
    }
    return static_cast<std::uint64_t>(std::max<long long>(
        std::chrono::floor<std::chrono::milliseconds>(ReplayElapsed()).count(), 0));
}

// A jump made before the last one's landing moment was reached takes its place.
void SkipTo(std::uint64_t ms, bool pausedAfter) {
    skip = {true, ms, pausedAfter};
    landing = false;
    PlayTone(0);
}

// Forward the run plays on to the moment; back it is played again from its start.
void Jump(ReplayJump jump) {
    const std::optional<std::uint64_t> target = JumpTarget(jump, PositionMs(), times);
    if (!target) {
        return;
    }
    const bool wasPaused = viewer.PauseWanted();
    if (*target < PositionMs()) {
        throw ReplayJumpBack{{*target, viewer.Speed(), wasPaused}};
    }
    Pause(false);
    SkipTo(*target, wasPaused);
}

} // namespace

void ShowReplayInWindow(const ReplayTimes& replayTimes, const ReplayStart& start) {
    showing = true;
    times = replayTimes;
    viewer.Pace().speed = start.speed;
    if (start.atMs > 0 || start.paused) {
        SkipTo(start.atMs, start.paused);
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
    return "Quarrifex - replay " + PositionText(PositionMs(), times.lengthMs) + ", " +
           std::to_string(viewer.Speed()) + "x" + (viewer.Paused() ? ", paused" : "");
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
    viewer.MomentReached(moment);
    if (landing) {
        landing = false;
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
    const std::chrono::nanoseconds game = GameElapsed();
    ReplayPace& pace = viewer.Pace();
    const std::chrono::nanoseconds left = pace.Until(moment, game);
    ShowTitle();
    if (left == std::chrono::nanoseconds::zero()) {
        return left;
    }
    const auto at = pace.ReplayAt(game);
    const auto toSecond =
        std::chrono::floor<std::chrono::seconds>(at) + std::chrono::seconds(1) - at;
    return std::min(left, (toSecond + std::chrono::nanoseconds(pace.speed - 1)) / pace.speed);
}

bool SkippingReplay() {
    return skip.on;
}

// The picture at a moment is all the game drew up to the first of its moments after it.
bool SkippedPast(std::chrono::nanoseconds moment) {
    if (!skip.on) {
        return false;
    }
    if (moment <= std::chrono::milliseconds(skip.toMs)) {
        return true;
    }
    skip.on = false;
    landing = true;
    viewer.Pace().JumpTo(std::chrono::milliseconds(skip.toMs), GameElapsed());
    Pause(skip.pausedAfter);
    return false;
}

bool ToneHeard(unsigned hz) {
    toneAsked = hz;
    return !skip.on;
}
