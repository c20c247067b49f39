// Keeping the real machine going while the game runs: events, pictures and pads serviced on
// every call, and the one rule for when a sleep must wake.
#pragma once
#include "platform/backend/sdl/private/sdl_clock.h"

// What every call of the platform layer does: ends the run after an end signal, takes in the
// window's events, reads the pads and presents a due picture. Never waits, but for as long as the
// game stands still while its window is away; true when a key code was put into the buffer.
bool ServiceMachine();
// The same, but taking in events only when none were taken in for EventPace (or the game stands
// still): for the clock read that a polling loop makes beside its key poll.
bool ServiceMachineAtPace(WindowClock::time_point now);
// How many times the game has asked for keys, by a poll or a wait: reads of the time with one of
// them between are a polling loop's (docs/backends.md).
std::uint64_t KeysAskedFor();

enum class Sleep {
    // Until a deadline, on the display connection or the steady clock.
    ToDeadline,
    // In the wait for the window's next event.
    ForEvents,
};
// Every sleep of the game's thread begins here: what the game drew is presented first, as far as
// the pictures' pace allows, and the answer is when a sleep of this kind, meant to last until
// `deadline`, must wake (docs/backends.md).
WindowClock::time_point BeginSleep(WindowClock::time_point deadline, Sleep sleep);

// Sleeps until an event comes or `until`, waking early as BeginSleep says; true when a key code
// was put into the buffer.
bool WaitForEvents(WindowClock::time_point until);
