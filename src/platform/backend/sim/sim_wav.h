// The simulated speaker written as a WAV file: mono, 16-bit, 44.1 kHz square wave.
#pragma once
#include "platform/backend/sim/sim_machine.h"
#include <string>

constexpr unsigned WavRate = 44100;

// Renders the tones from the start of the run to endMs; throws RunTimeError on a write failure.
void WriteSpeakerWav(const std::string& path, const std::vector<ToneEvent>& tones,
                     std::uint64_t endMs);
