// The game standing still while its window is away (unfocused or minimised, the player elsewhere)
// or the replay it shows is paused.
#include "platform/backend/sdl/private/sdl_focus.h"
#include "platform/backend/sdl/private/sdl_clock.h"
#include "platform/backend/sdl/private/sdl_machine.h"
#include "platform/backend/sdl/private/sdl_sound.h"
#include "platform/backend/sdl/sdl_window.h"

namespace {

bool pauseOnFocusLoss = true;
// Only a focus the window had and lost counts: a window that opens without it (behind another,
// or on a display without a window manager) plays as it always did.
bool focusLost = false;
bool minimised = false;
bool replayPaused = false;

// The speaker falls silent at the moment the game had reached, and a tone that was sounding goes
// on from there for what was left of it.
void StandStillIfAway() {
    const bool away = (pauseOnFocusLoss && (focusLost || minimised)) || replayPaused;
    if (away == GameClocksStopped()) {
        return;
    }
    const auto now = WindowClock::now();
    if (away) {
        HushSpeaker(StopGameClocks(now));
    } else {
        ResumeSpeaker(RunGameClocks(now));
    }
}

} // namespace

void SetPauseOnFocusLoss(bool pause) {
    pauseOnFocusLoss = pause;
}

void WindowFocusChanged(bool focused) {
    focusLost = !focused;
    StandStillIfAway();
}

void WindowMinimisedChanged(bool minimised_) {
    minimised = minimised_;
    StandStillIfAway();
}

void PauseReplay(bool paused) {
    replayPaused = paused;
    StandStillIfAway();
}

void StandStillWhileAway() {
    while (GameClocksStopped()) {
        WaitForEvents(WindowClock::time_point::max());
    }
}
