// Taking in the window's events: the game's keys, the window's own, and sleeps that the display
// cuts short.
#pragma once
#include "platform/backend/sdl/private/sdl_clock.h"
#include <SDL_events.h>

// Acts on one event; true when it put a key code into the buffer. A closed window throws
// ProgramEnd.
bool HandleEvent(const SDL_Event& event);
// Whether a poll at `now` should take in events: false only when the display connection is
// known to hold nothing for us.
bool EventsMayBeWaiting(WindowClock::time_point now);
// Takes in every event there is; true when a key code was put into the buffer.
bool PumpEvents();
// For a while after a key, every poll takes in events.
bool PumpingAfterKey(WindowClock::time_point now);
// When the display was last seen to have nothing for us.
WindowClock::time_point LastSeenQuiet();

struct DisplaySleep {
    bool ranToTheEnd;
    bool pushed; // a key code was put into the buffer
};
// Sleeps exactly until `until`, or until the display sends something, which is then taken in.
// `now` is the present moment, read by the caller.
DisplaySleep SleepOnDisplay(WindowClock::time_point now, WindowClock::time_point until);
