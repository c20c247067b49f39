// The PC speaker on the real machine: tones queued for an SDL sound device that a thread of the
// sound's own opens when a tone wants one and closes once it rests.
#pragma once
#include "platform/backend/sdl/private/sdl_clock.h"

// The speaker's tone from now on, 0 for silence.
void PlayTone(unsigned hz);
// Ends the sound's thread, the device closed; waits for it a short while at most.
void CloseSound();
// The sound's thread did not end in that while: a sound server holds it in SDL, whose sound
// system must then be left as it is.
bool SoundHeldUp();
// F9: the speaker silenced, or back at its volume; the game goes on either way.
void ToggleMute();
// While the game stands still the speaker is silent from `at` on; a tone that was sounding goes on
// from `at` on once the game does.
void HushSpeaker(WindowClock::time_point at);
void ResumeSpeaker(WindowClock::time_point at);
