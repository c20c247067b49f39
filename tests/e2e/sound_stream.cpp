// What a recorded stream of 16-bit mono samples holds.
#include "sound_stream.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

std::vector<std::int16_t> SamplesAfter(const std::filesystem::path& file, std::streamoff header) {
    std::ifstream in(file, std::ios::binary);
    in.seekg(header);
    std::vector<std::int16_t> samples;
    char pair[2];
    while (in.read(pair, 2)) {
        samples.push_back(static_cast<std::int16_t>(static_cast<std::uint8_t>(pair[0]) |
                                                    static_cast<std::uint8_t>(pair[1]) << 8));
    }
    return samples;
}

} // namespace

std::vector<std::int16_t> ReadSamples(const std::filesystem::path& file) {
    return SamplesAfter(file, 0);
}

std::vector<std::int16_t> ReadWavSamples(const std::filesystem::path& file) {
    return SamplesAfter(file, 44);
}

std::vector<HalfWave> HalfWaves(const std::vector<std::int16_t>& samples) {
    std::vector<HalfWave> waves;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (samples[i] == 0) {
            continue;
        }
        // Zeros break a wave, and so does any change of level: 0 5 5 -5 0 -5 gives {1, 2}, {3, 1}
        // and {5, 1}. Once a wave exists, i is at least 1.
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

// A half-wave is half a period, so 141 samples at 48000 are about 170.2 Hz. A negative `i` wraps
// around in the unsigned sum: -2 of 5 waves is index 3.
double Tone::Hz(int i, int rate) const {
    const HalfWave& wave =
        waves[i < 0 ? waves.size() + static_cast<std::size_t>(i) : static_cast<std::size_t>(i)];
    return rate / 2.0 / static_cast<double>(wave.length);
}

namespace {

// Half-waves within a sweep jitter by a sample, as the wave's phase steps in whole samples.
constexpr std::size_t Jitter = 1;

// Whether the pitch rose over the silence before `from`, from a tone that had reached `reached`
// samples a half-wave. The first half-wave after a dropout is cut short, and the last of a run may
// be, so only the second of a run of three or more is sure to be whole; a shorter run, as at the
// end of a tone, is taken as the rest of it.
bool RisesAfter(const std::vector<HalfWave>& waves, std::size_t from, std::size_t reached) {
    const auto joined = [&](std::size_t i) {
        return i < waves.size() && waves[i].start == waves[i - 1].start + waves[i - 1].length;
    };
    return joined(from + 1) && joined(from + 2) && waves[from + 1].length + Jitter < reached;
}

} // namespace

std::vector<Tone> Tones(const std::vector<std::int16_t>& samples, std::size_t gap) {
    const std::vector<HalfWave> waves = HalfWaves(samples);
    std::vector<Tone> tones;
    // The tone's pitch so far, as its longest half-wave: it never rises within a tone, and a
    // half-wave cut short is shorter than its pitch.
    std::size_t reached = 0;
    for (std::size_t i = 0; i < waves.size(); ++i) {
        const HalfWave& wave = waves[i];
        bool starts = tones.empty();
        if (!starts) {
            const std::size_t end = tones.back().Start() + tones.back().Length();
            starts = wave.start >= end + gap || (wave.start > end && RisesAfter(waves, i, reached));
        }
        if (starts) {
            tones.push_back({{}, 0});
            reached = 0;
        }
        tones.back().waves.push_back(wave);
        reached = std::max(reached, wave.length);
        const auto value = static_cast<std::int16_t>(std::abs(samples[wave.start]));
        tones.back().peak = std::max(tones.back().peak, value);
    }
    return tones;
}

std::string SweepFault(const Tone& tone, const Sweep& sweep) {
    if (tone.waves.size() < 3) {
        return "only " + std::to_string(tone.waves.size()) + " half-waves";
    }
    std::ostringstream fault;
    const double length = static_cast<double>(tone.Length());
    if (std::abs(length - sweep.ms * SoundRate / 1000) > SoundRate / 1000.0) {
        fault << length * 1000 / SoundRate << " ms long, not " << sweep.ms << "; ";
    }
    if (std::abs(tone.Hz(0, SoundRate) - sweep.fromHz) > 2) {
        fault << "starts at " << tone.Hz(0, SoundRate) << " Hz, not " << sweep.fromHz << "; ";
    }
    // The last half-wave is cut short by the end of the tone.
    for (std::size_t i = 1; i + 1 < tone.waves.size(); ++i) {
        // Lengths are whole samples, so one sample shorter is let pass: 140 after 141 is fine, 139
        // is a rise.
        if (tone.waves[i].length + 1 < tone.waves[i - 1].length) {
            fault << "the pitch rose at half-wave " << i << "; ";
            break;
        }
    }
    // For a limit of 30 Hz the last whole half-wave must be longer than 800 samples.
    if (tone.Hz(-2, SoundRate) >= sweep.endsBelowHz) {
        fault << "ends at " << tone.Hz(-2, SoundRate) << " Hz; ";
    }
    return fault.str();
}

namespace {

// Half-wave `i` of each, where their pitches differ by more than 2 Hz.
void PitchFault(std::ostream& fault, const char* what, const Tone& heard, const Tone& written,
                int i) {
    const double hz = heard.Hz(i, SoundRate);
    const double wanted = written.Hz(i, WavRate);
    if (std::abs(hz - wanted) > 2) {
        fault << what << " " << hz << " Hz, not " << wanted << "; ";
    }
}

} // namespace

std::string ToneFault(const Tone& heard, const Tone& written, ToneStart writtenStart) {
    if (heard.waves.size() < 2 || written.waves.size() < 2) {
        return "only " + std::to_string(heard.waves.size()) + " half-waves heard of " +
               std::to_string(written.waves.size());
    }
    std::ostringstream fault;
    const double heardMs = static_cast<double>(heard.Length()) * 1000 / SoundRate;
    const double writtenMs = static_cast<double>(written.Length()) * 1000 / WavRate;
    if (std::abs(heardMs - writtenMs) > 1) {
        fault << heardMs << " ms long, not " << writtenMs << "; ";
    }
    if (writtenStart == ToneStart::Whole) {
        PitchFault(fault, "starts at", heard, written, 0);
    }
    PitchFault(fault, "ends at", heard, written, -2);
    return fault.str();
}
