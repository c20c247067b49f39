// Tests of the window's speaker stream: tone changes at their moments, whenever the device asks.
#include "platform/backend/sdl/private/sdl_tone_wave.h"
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr int Rate = 48000;
constexpr int Frames = 480; // 10 ms
constexpr std::int64_t Ms = 1'000'000;
constexpr std::int64_t Latency = 15 * Ms;
constexpr std::int64_t Start = 1000 * Ms; // an arbitrary moment of the steady clock

// The device asks for buffers one after another; each sample belongs to a moment, which is
// what the tests look at.
struct Stream {
    std::vector<std::int16_t> samples;
    std::vector<std::int64_t> moments;
};

// Renders buffers asked for at the given moments.
Stream Render(ToneWave& wave, const std::vector<std::int64_t>& askedAt) {
    Stream stream;
    std::int16_t buffer[Frames];
    for (std::int64_t now : askedAt) {
        wave.Render(buffer, Frames, now);
        for (int i = 0; i < Frames; ++i) {
            stream.samples.push_back(buffer[i]);
            stream.moments.push_back(now - Latency + std::int64_t{i} * 1'000'000'000 / Rate);
        }
    }
    return stream;
}

// Buffers every 10 ms from `from`, each asked for late by the next entry of `lateness` (in
// tenths of a millisecond, repeated), as a device thread wakes.
std::vector<std::int64_t> Asks(std::int64_t from, int count, std::vector<int> lateness = {0}) {
    std::vector<std::int64_t> asks;
    for (int k = 0; k < count; ++k) {
        asks.push_back(from + k * 10 * Ms + lateness[k % lateness.size()] * Ms / 10);
    }
    return asks;
}

// The landing sound: 170 Hz down to 19 Hz in 1 ms steps (requests below 19 Hz never reach the
// speaker), then silence after 170 ms.
void Sweep(ToneWave& wave, std::int64_t at) {
    for (int step = 0; step < 170; ++step) {
        if (170 - step >= 19) {
            wave.Change(at + step * Ms, static_cast<unsigned>(170 - step));
        }
    }
    wave.Change(at + 170 * Ms, 0);
}

struct HalfWave {
    std::size_t start, length;
    std::int16_t value;
};

// The runs of equal samples between the first and the last sound.
std::vector<HalfWave> SoundRuns(const std::vector<std::int16_t>& samples) {
    std::vector<HalfWave> runs;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (!runs.empty() && runs.back().value == samples[i]) {
            ++runs.back().length;
        } else {
            runs.push_back({i, 1, samples[i]});
        }
    }
    while (!runs.empty() && runs.back().value == 0) {
        runs.pop_back();
    }
    if (!runs.empty() && runs.front().value == 0) {
        runs.erase(runs.begin());
    }
    return runs;
}

class ToneWaveSweep : public testing::TestWithParam<std::vector<int>> {};

// However late the device thread wakes (within the latency), the landing sound comes out the
// same: 170 ms of sound whose pitch only falls, from 170 Hz to 19 Hz.
TEST_P(ToneWaveSweep, SoundsAsWrittenWheneverTheDeviceAsks) {
    ToneWave wave(Rate, Latency);
    Render(wave, Asks(Start, 3));
    Sweep(wave, Start + 35 * Ms);
    Stream sound = Render(wave, Asks(Start + 30 * Ms, 25, GetParam()));
    const std::vector<HalfWave> runs = SoundRuns(sound.samples);
    ASSERT_FALSE(runs.empty());
    const std::size_t first = runs.front().start;
    const std::size_t end = runs.back().start + runs.back().length;
    EXPECT_NEAR(static_cast<double>(end - first), 170 * Rate / 1000, 2);
    EXPECT_NEAR(Rate / (2.0 * static_cast<double>(runs.front().length)), 170, 2);
    for (std::size_t i = 1; i + 1 < runs.size(); ++i) {
        EXPECT_GE(runs[i].length + 1, runs[i - 1].length) << "the pitch rose at run " << i;
        EXPECT_EQ(runs[i].value, -runs[i - 1].value) << "a step left a seam at run " << i;
    }
    // The sweep ends in the lowest tones; the 19 Hz one is held to the end.
    EXPECT_LT(Rate / (2.0 * static_cast<double>(runs[runs.size() - 2].length)), 30);
}

INSTANTIATE_TEST_SUITE_P(DeviceTiming, ToneWaveSweep,
                         testing::Values(std::vector<int>{0}, std::vector<int>{0, 30, 5, 45, 10},
                                         std::vector<int>{49, 0, 49, 0}));

// Where the device's buffer boundaries fall does not move the sound: a tone is heard one latency
// after its moment.
TEST(ToneWave, ATonesFirstSampleBelongsToItsMomentWhateverThePhaseOfTheBuffers) {
    for (int phase : {0, 7, 25, 50, 99}) {
        ToneWave wave(Rate, Latency);
        const std::int64_t from = Start + phase * Ms / 10;
        Render(wave, Asks(from, 2));
        const std::int64_t at = Start + 40 * Ms;
        wave.Change(at, 440);
        Stream sound = Render(wave, Asks(from + 20 * Ms, 5));
        const std::vector<HalfWave> runs = SoundRuns(sound.samples);
        ASSERT_FALSE(runs.empty()) << phase;
        EXPECT_NEAR(static_cast<double>(sound.moments[runs.front().start] - at), 0, 1e9 / Rate)
            << phase;
    }
}

// The device opens when the first tone is asked for, so its first buffer comes after the moment
// of a short tick; the tick is played late but whole.
TEST(ToneWave, ATickWhoseMomentPassedBeforeTheFirstBufferIsPlayedWhole) {
    ToneWave wave(Rate, Latency);
    wave.Change(Start, 100);
    wave.Change(Start + 10 * Ms, 0);
    Stream sound = Render(wave, Asks(Start + 40 * Ms, 3));
    const std::vector<HalfWave> runs = SoundRuns(sound.samples);
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs.back().start + runs.back().length - runs.front().start,
              static_cast<std::size_t>(Rate / 100));
}

// A steady tone across buffers asked for at uneven times keeps exact half-waves, and silence
// is zero; the next tone starts its wave afresh.
TEST(ToneWave, ASteadyToneHasNoSeamsAndSilenceIsZero) {
    ToneWave wave(Rate, Latency);
    wave.Change(Start + 20 * Ms, 100);
    wave.Change(Start + 90 * Ms, 0);
    wave.Change(Start + 120 * Ms, 200);
    Stream sound = Render(wave, Asks(Start + 10 * Ms, 14, {0, 40, 10}));
    std::vector<HalfWave> runs = SoundRuns(sound.samples);
    ASSERT_GE(runs.size(), 10u);
    std::size_t i = 0;
    for (; runs[i].value != 0; ++i) {
        if (i + 1 < runs.size() && runs[i + 1].value != 0) {
            EXPECT_EQ(runs[i].length, static_cast<std::size_t>(Rate / 200)) << i;
        }
    }
    EXPECT_NEAR(static_cast<double>(runs[i].length), 30.0 * Rate / 1000 + Rate / 200, Rate / 200);
    EXPECT_EQ(runs[i + 1].value, ToneWave::Loudness) << "a tone begins on the high half";
    EXPECT_EQ(runs[i + 1].length, static_cast<std::size_t>(Rate / 400));
}

// A device that stalled is followed afresh instead of lagging behind the game for good.
TEST(ToneWave, AfterAStallTheLatencyIsTheSameAgain) {
    ToneWave wave(Rate, Latency);
    wave.Change(Start, 300);
    Render(wave, Asks(Start + 10 * Ms, 3));
    const std::int64_t stalledUntil = Start + 500 * Ms;
    const std::int64_t at = stalledUntil + 20 * Ms;
    wave.Change(at, 0);
    Stream sound = Render(wave, Asks(stalledUntil, 5));
    std::size_t silentFrom = 0;
    for (std::size_t i = 0; i < sound.samples.size(); ++i) {
        if (sound.samples[i] != 0) {
            silentFrom = i + 1;
        }
    }
    ASSERT_LT(silentFrom, sound.samples.size());
    EXPECT_NEAR(static_cast<double>(sound.moments[silentFrom] - at), 0, 1e9 / Rate);
}

// The volume and the mute key change how high the wave swings, from the next frames on.
TEST(ToneWave, SwingsAtItsAmplitude) {
    for (const std::int16_t amplitude : {std::int16_t{4000}, std::int16_t{0}}) {
        ToneWave wave(Rate, Latency);
        wave.SetAmplitude(amplitude);
        wave.Change(Start, 440);
        const Stream sound = Render(wave, Asks(Start + Latency, 2));
        for (const std::int16_t sample : sound.samples) {
            ASSERT_TRUE(sample == amplitude || sample == -amplitude) << sample;
        }
    }
}

// Whatever size of buffer the device asks for, odd ones included, every byte of it is written and
// none past it (the sanitized build checks the bounds of each buffer made to the exact size).
class DeviceBuffer : public ::testing::TestWithParam<int> {};

TEST_P(DeviceBuffer, IsFilledExactly) {
    const int bytes = GetParam();
    ToneWave wave(Rate, Latency);
    wave.Change(Start, 440);
    for (int k = 0; k < 3; ++k) {
        std::vector<std::uint8_t> buffer(static_cast<std::size_t>(bytes), 0x5A);
        wave.RenderBytes(buffer.data(), bytes, Start + Latency + k * 10 * Ms);
        for (int i = 0; i + 1 < bytes; i += 2) {
            std::int16_t sample = 0;
            std::memcpy(&sample, &buffer[static_cast<std::size_t>(i)], 2);
            ASSERT_TRUE(sample == ToneWave::Loudness || sample == -ToneWave::Loudness)
                << "byte " << i << " of " << bytes;
        }
        if (bytes % 2 != 0) {
            EXPECT_EQ(buffer.back(), 0) << "the odd last byte";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, DeviceBuffer, ::testing::Values(1, 959, 961, 2048, 4096));

} // namespace
