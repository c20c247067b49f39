// The game standing still while its window is away (unfocused or minimised, the player elsewhere)
// or the replay it shows is paused.
#include "platform/backend/sdl/private/sdl_focus.h"
#include "platform/backend/sdl/private/sdl_clock.h"
#include "platform/backend/sdl/private/sdl_sound.h"
#include "platform/backend/sdl/private/sdl_stand_still.h"
#include "platform/backend/sdl/sdl_window.h"

namespace {

// Only a focus the window had and lost counts: a window that opens without it (behind another,
// or on a display without a window manager) plays as it always did.
Whereabouts where;

// The speaker falls silent at the moment the game had reached, and a tone that was sounding goes
// on from there for what was left of it.
void StandStillIfAway() {
    const bool away = StandsStill(where);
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
    where.pauseOnFocusLoss = pause;
}

void WindowFocusChanged(bool focused) {
    where.focusLost = !focused;
    StandStillIfAway();
}

void WindowMinimisedChanged(bool minimised) {
    where.minimised = minimised;
    StandStillIfAway();
}

void PauseReplay(bool paused) {
    where.replayPaused = paused;
    StandStillIfAway();
}

void ControlsScreenShown(bool shown) {
    where.controlsShown = shown;
    StandStillIfAway();
}
