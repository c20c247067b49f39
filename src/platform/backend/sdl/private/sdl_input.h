// Taking in the window's events, and the waits that keep the window alive while the game sleeps.
#pragma once
#include "platform/backend/sdl/private/sdl_video.h"
#include <SDL_events.h>

// Acts on one event; true when it put a key code into the buffer. A closed window throws
// ProgramEnd.
bool HandleEvent(const SDL_Event& event);
// What every call of the platform layer does: ends the run after an end signal, takes in the
// window's events, presents a due picture and closes an idle sound device. Never waits.
bool ServiceMachine();
// The same, but taking in events only when none were taken in for a while: for the clock read
// that a polling loop makes beside its key poll.
void ServiceMachineAtPace(WindowClock::time_point now, std::chrono::nanoseconds pace);
// Sleeps until an event comes or `until`, waking early for a due picture or sound device;
// true when a key code was put into the buffer.
bool WaitForEvents(WindowClock::time_point until);
struct DisplaySleep {
    bool ranToTheEnd;
    bool pushed; // a key code was put into the buffer
};
// Sleeps exactly until `until`, or until the display sends something, which is then taken in.
// `now` is the present moment, read by the caller.
DisplaySleep SleepOnDisplay(WindowClock::time_point now, WindowClock::time_point until);
