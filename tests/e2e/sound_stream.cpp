// What a recorded stream of 16-bit mono samples holds.
#include "sound_stream.h"
#include <algorithm>
#include <cstdlib>

std::vector<HalfWave> HalfWaves(const std::vector<std::int16_t>& samples) {
    std::vector<HalfWave> waves;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (samples[i] == 0) {
            continue;
        }
        if (!waves.empty() && waves.back().start + waves.back().length == i &&
            samples[i] == samples[i - 1]) {
            ++waves.back().length;
        } else {
            waves.push_back({i, 1});
        }
    }
    return waves;
}

std::size_t Tone::Start() const {
    return waves.front().start;
}

std::size_t Tone::Length() const {
    return waves.back().start + waves.back().length - waves.front().start;
}

double Tone::Hz(int i, int rate) const {
    const HalfWave& wave =
        waves[i < 0 ? waves.size() + static_cast<std::size_t>(i) : static_cast<std::size_t>(i)];
    return rate / 2.0 / static_cast<double>(wave.length);
}

std::vector<Tone> Tones(const std::vector<std::int16_t>& samples, std::size_t gap) {
    std::vector<Tone> tones;
    for (const HalfWave& wave : HalfWaves(samples)) {
        if (tones.empty() || wave.start >= tones.back().Start() + tones.back().Length() + gap) {
            tones.push_back({{}, 0});
        }
        tones.back().waves.push_back(wave);
        const auto value = static_cast<std::int16_t>(std::abs(samples[wave.start]));
        tones.back().peak = std::max(tones.back().peak, value);
    }
    return tones;
}
