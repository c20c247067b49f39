// The gamepads: SDL's game controllers, opened as they are plugged in, their controls given to the
// game as key codes.
#pragma once
#include "platform/backend/sdl/private/sdl_clock.h"
#include "platform/backend/sdl/private/sdl_pad_repeat.h"
#include <SDL_events.h>

void SetPadSettings(const PadMap& map, const RepeatPace& pace);
// Starts SDL's game controllers; pads already there and those plugged in later come as events.
void OpenPads();
void ClosePads();

// The descriptor a sleep watches for pads plugged in or out, -1 for none; when it is readable,
// PlugWatchReadable takes what it says and makes the pads looked for at once and for a while.
int PlugWatch();
void PlugWatchReadable();

// Acts on a pad's event; true when it put a key code into the buffer.
bool HandlePadEvent(const SDL_Event& event);
// Reads the open pads, looks for new ones now and then and gives the repeats due; true when a key
// code was put into the buffer.
bool ServicePads(WindowClock::time_point now);
// When ServicePads next has work that a sleep must wake for; never while no pad is open.
WindowClock::time_point NextPadDue(WindowClock::time_point now);
