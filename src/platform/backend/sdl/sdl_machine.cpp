// Keeping the real machine going while the game runs: events, pictures and pads serviced on
// every call, and the one rule for when a sleep must wake.
#include "platform/backend/sdl/private/sdl_machine.h"
#include "platform/backend/backend.h"
#include "platform/backend/sdl/private/sdl_controls_screen.h"
#include "platform/backend/sdl/private/sdl_display.h"
#include "platform/backend/sdl/private/sdl_focus.h"
#include "platform/backend/sdl/private/sdl_input.h"
#include "platform/backend/sdl/private/sdl_pad.h"
#include "platform/backend/sdl/private/sdl_replay.h"
#include "platform/backend/sdl/private/sdl_signals.h"
#include "platform/backend/sdl/private/sdl_sound.h"
#include "platform/backend/sdl/private/sdl_video.h"
#include "platform/errors.h"
#include <SDL.h>
#include <algorithm>

namespace {

using namespace std::chrono_literals;

// SDL's own wait for an event cannot take an end signal, so it looks for one this often
// (docs/backends.md).
constexpr auto SignalCheckInterval = 500ms;

std::uint64_t keysAskedFor = 0;

// The pads are read on their own, as reading them never needs the display (docs/backends.md).
bool ServiceAllButEvents(WindowClock::time_point now) {
    EndIfSignalled();
    PresentIfOverdue();
    return ServicePads(now);
}

// While the game stands still, sleeps in the wait for the window's events, which still repaint
// the window and end the game on a close or an end signal (docs/backends.md). The game draws
// nothing until it goes on, so the controls screen can be drawn over it.
void StandStillWhileAway() {
    while (GameClocksStopped()) {
        ShowControlsScreenIfAsked();
        WaitForEvents(WindowClock::time_point::max());
    }
}

} // namespace

bool ServiceMachine() {
    EndIfSignalled();
    const auto now = WindowClock::now();
    bool pushed = false;
    if (WindowIsOpen() && EventsMayBeWaiting(now)) {
        pushed = PumpEvents();
    }
    StandStillWhileAway();
    return ServiceAllButEvents(WindowClock::now()) || pushed;
}

bool ServiceMachineAtPace(WindowClock::time_point now) {
    if (GameClocksStopped() || now - LastSeenQuiet() >= EventPace) {
        return ServiceMachine();
    }
    return ServiceAllButEvents(now);
}

WindowClock::time_point BeginSleep(WindowClock::time_point deadline, Sleep sleep) {
    PresentBeforeSleep();
    const auto now = WindowClock::now();
    auto wake = std::min({deadline, NextPresentDue(), NextPadDue(now)});
    if (sleep == Sleep::ForEvents && DisplayWatched() && PumpingAfterKey(now)) {
        wake = std::min(wake, now + EventPace);
    }
    return wake;
}

// SDL's own wait only where there is no display connection to watch (docs/backends.md).
bool WaitForEvents(WindowClock::time_point until) {
    until = BeginSleep(until, Sleep::ForEvents);
    const auto now = WindowClock::now();
    bool pushed = false;
    if (DisplayWatched()) {
        pushed = SleepOnDisplay(now, until).pushed;
        if (PumpingAfterKey(WindowClock::now())) {
            pushed = PumpEvents() || pushed;
        }
    } else {
        until = std::min(until, now + SignalCheckInterval);
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, static_cast<int>(std::max<long long>(ms, 0))) != 0) {
            pushed = HandleEvent(event);
            pushed = PumpEvents() || pushed;
        }
        TakeWaitingEndSignal();
    }
    return ServiceAllButEvents(WindowClock::now()) || pushed;
}

std::uint64_t KeysAskedFor() {
    return keysAskedFor;
}

void BackendPollKeys() {
    ++keysAskedFor;
    if (SkippingReplay()) {
        return;
    }
    ServiceMachine();
}

void BackendWaitForKey() {
    if (!WindowIsOpen()) {
        throw RunTimeError(GraphicsError, "wait for a key: no window is open", "");
    }
    ++keysAskedFor;
    bool pushed = ServiceMachine();
    while (!pushed) {
        ShowControlsScreenIfAsked();
        pushed = WaitForEvents(WindowClock::time_point::max());
    }
}

void BackendOpenScreen() {
    EndIfSignalled();
    // A replay's inputs are all recorded: a pad would only cost its reads.
    if (OpenScreen() && !ShowingReplay()) {
        OpenPads();
    }
}

void BackendTone(unsigned hz) {
    EndIfSignalled();
    if (ToneHeard(hz)) {
        PlayTone(hz);
    }
}

void BackendCloseScreen() {
    ClosePads();
    CloseSound();
    DestroyWindow();
    // A sound server that holds the sound's thread would hold SDL's end of its sound system too.
    if (SoundHeldUp()) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_VIDEO);
    } else {
        SDL_Quit();
    }
}
