// Taking in the window's events: keys into the keyboard buffer, close, expose.
#pragma once
#include <SDL_events.h>

// Acts on one event; true when it put a key code into the buffer. A closed window throws
// ProgramEnd.
bool HandleEvent(const SDL_Event& event);
// Takes in every pending event and presents a changed screen that is due; never waits.
void ServiceWindow();
