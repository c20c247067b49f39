// What a recorded stream of 16-bit mono samples holds: the half-waves of a square wave, grouped
// into the tones the game played.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct HalfWave {
    std::size_t start, length;
};

// The half-waves of the sound in the samples, silence left out.
std::vector<HalfWave> HalfWaves(const std::vector<std::int16_t>& samples);

struct Tone {
    std::vector<HalfWave> waves;
    std::int16_t peak;
    // From the first sample of its first half-wave to the last of its last.
    std::size_t Start() const;
    std::size_t Length() const;
    // The pitch of the half-wave `i` in hertz at `rate` samples a second; -1 is the last.
    double Hz(int i, int rate) const;
};

// The tones in the samples: runs of half-waves with no silence of `gap` samples or more between.
std::vector<Tone> Tones(const std::vector<std::int16_t>& samples, std::size_t gap);
