// What a recorded stream of 16-bit mono samples holds: the half-waves of a square wave, grouped
// into the tones the game played.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// What the game asks its sound device for: the samples of a second.
constexpr int SoundRate = 48000;
// What the simulator's WAV holds.
constexpr int WavRate = 44100;

// A raw recording of 16-bit little-endian mono samples, as SDL's disk driver, ALSA's file device
// and parec write them.
std::vector<std::int16_t> ReadSamples(const std::filesystem::path& file);
// The samples of the simulator's WAV, after its 44-byte header.
std::vector<std::int16_t> ReadWavSamples(const std::filesystem::path& file);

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

// The tones in the samples, told apart as the game makes them: each falls in pitch from silence
// and ends in silence, and the next starts higher than the last one ended. A silence of `gap`
// samples or more ends a tone; a shorter one ends it only where the pitch rises after it, so two
// tones that touch are two, and a dropout in the middle of a tone stays in it, which its length
// then shows.
std::vector<Tone> Tones(const std::vector<std::int16_t>& samples, std::size_t gap);

// One of the game's falling tones: `ms` long from about `fromHz`, each step of its pitch lower
// than the one before, down to below `endsBelowHz` at its end.
struct Sweep {
    double ms;
    double fromHz;
    double endsBelowHz;
};

// A menu answer's and a landing's: 170 to 1 Hz, 1 ms a step, the pitches under the speaker's
// lowest (19 Hz) held at it.
constexpr Sweep FallingTone{170, 170, 30};
// A four-row clear's: 110 to 1 Hz in half steps of 5 ms.
constexpr Sweep FourRowTone{1095, 110, 20};

// How the tone differs from the sweep at `SoundRate`: its length exact to a millisecond in
// samples, its first pitch to 2 Hz; empty when it is the sweep.
std::string SweepFault(const Tone& tone, const Sweep& sweep);
// Whether a tone of a stream begins at its own start, or where the stream was cut out of a longer
// one, in the middle of a half-wave of that tone.
enum class ToneStart { Whole, Cut };
// How a tone heard at `SoundRate` differs from the same tone in the simulator's WAV, held as
// closely as a tone to its sweep: its length to a millisecond, its first pitch and the last that
// its end does not cut to 2 Hz; empty when they are alike. A written tone that was cut has no
// first pitch to hold the heard one to: the heard one starts its wave afresh.
std::string ToneFault(const Tone& heard, const Tone& written, ToneStart writtenStart);
