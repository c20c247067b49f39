// The PC speaker: one square-wave tone or silence.
#pragma once
#include <cstdint>

constexpr unsigned LowestTone = 19;
// How high the square wave swings, either way, in 16-bit samples at full volume: the window's
// sound and the simulator's WAV alike.
constexpr std::int16_t SpeakerLoudness = 8000;

// Requests below LowestTone Hz are ignored: the speaker goes on as before.
void ToneOn(unsigned hz);
void ToneOff();
