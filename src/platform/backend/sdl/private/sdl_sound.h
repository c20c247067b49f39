// The PC speaker on the real machine: an SDL sound device opened when the first tone sounds.
#pragma once
#include "platform/backend/sdl/private/sdl_clock.h"

// Closes the device once it has been silent for a while (docs/backends.md), or when it was lost.
void ServiceSound();
// When ServiceSound will next have work; never while no device is open or a tone sounds.
WindowClock::time_point IdleSoundCloseDue();
void CloseSound();
// F9: the speaker silenced, or back at its volume; the game goes on either way.
void ToggleMute();
// While the game stands still the speaker is silent from `at` on; a tone that was sounding goes on
// from `at` on once the game does.
void HushSpeaker(WindowClock::time_point at);
void ResumeSpeaker(WindowClock::time_point at);
