// Tests of the window's speaker stream: tone changes at their moments, whenever the device asks.
#include "platform/backend/sdl/private/sdl_tone_wave.h"
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace {

constexpr int Rate = 48000;
constexpr int Frames = 480; // 10 ms
constexpr std::int64_t Ms = 1'000'000;
constexpr std::int64_t Latency = 25 * Ms;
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
    ToneWave wave(Rate, Frames, Latency);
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
        ToneWave wave(Rate, Frames, Latency);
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
    ToneWave wave(Rate, Frames, Latency);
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
    ToneWave wave(Rate, Frames, Latency);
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

// A device that stalled in the middle of a tone plays the rest of it late but whole; the silence
// after it takes up the latency again.
TEST(ToneWave, AfterAStallTheToneIsWholeAndTheLatencyTheSameAgain) {
    ToneWave wave(Rate, Frames, Latency);
    wave.Change(Start, 300);
    wave.Change(Start + 100 * Ms, 0);
    const std::int64_t stalledUntil = Start + 500 * Ms;
    const std::int64_t next = stalledUntil + 200 * Ms;
    wave.Change(next, 300);
    std::vector<std::int64_t> asks = Asks(Start + Latency, 3);
    const std::vector<std::int64_t> after = Asks(stalledUntil, 25);
    asks.insert(asks.end(), after.begin(), after.end());
    const Stream sound = Render(wave, asks);
    const std::vector<HalfWave> runs = SoundRuns(sound.samples);
    std::size_t gap = 0;
    while (gap < runs.size() && runs[gap].value != 0) {
        ++gap;
    }
    ASSERT_LT(gap, runs.size()) << "the two tones ran together";
    EXPECT_EQ(runs[gap].start - runs.front().start, static_cast<std::size_t>(Rate / 10));
    const std::size_t nextStart = runs[gap].start + runs[gap].length;
    EXPECT_NEAR(static_cast<double>(sound.moments[nextStart] - next), 0, 1e9 / Rate);
}

// The game thread may bring a change after the frames of its moment were rendered; that step
// is lengthened, never the ones after it, and nothing is cut short.
TEST(ToneWave, AChangeThatComesLateLengthensOnlyTheStepItEnds) {
    ToneWave wave(Rate, Frames, Latency);
    std::int16_t buffer[Frames];
    std::vector<std::int16_t> samples;
    auto render = [&](std::int64_t now) {
        wave.Render(buffer, Frames, now);
        samples.insert(samples.end(), buffer, buffer + Frames);
    };
    wave.Change(Start, 400);
    render(Start + Latency);
    render(Start + Latency + 10 * Ms);
    render(Start + Latency + 20 * Ms);
    render(Start + Latency + 30 * Ms);
    // Frames up to Start + 40 ms are out; the step due at Start + 20 ms comes only now.
    wave.Change(Start + 20 * Ms, 200);
    wave.Change(Start + 40 * Ms, 100);
    wave.Change(Start + 60 * Ms, 0);
    for (int k = 4; k < 12; ++k) {
        render(Start + Latency + k * 10 * Ms);
    }
    const std::vector<HalfWave> runs = SoundRuns(samples);
    std::map<std::size_t, std::size_t> framesAtHalfWave;
    for (const HalfWave& run : runs) {
        framesAtHalfWave[run.length] += run.length;
    }
    EXPECT_EQ(framesAtHalfWave[Rate / 800], static_cast<std::size_t>(40 * Rate / 1000))
        << "the 400 Hz step runs on until the late change";
    EXPECT_EQ(framesAtHalfWave[Rate / 400], static_cast<std::size_t>(20 * Rate / 1000));
    EXPECT_EQ(framesAtHalfWave[Rate / 200], static_cast<std::size_t>(20 * Rate / 1000));
}

// Between tones the device may be left waiting: once silent with a buffer of silence given, and
// again as soon as a tone comes, which then waits for its latency less a little lead of silence.
TEST(ToneWave, RestsBetweenTonesAndWakesForTheNext) {
    ToneWave wave(Rate, Frames, Latency);
    wave.Change(Start, 440);
    wave.Change(Start + 5 * Ms, 0);
    EXPECT_FALSE(wave.Resting());
    std::int16_t buffer[Frames];
    wave.Render(buffer, Frames, Start + Latency);
    EXPECT_FALSE(wave.Resting()) << "the tone's end is not yet followed by a buffer of silence";
    wave.Render(buffer, Frames, Start + Latency + 10 * Ms);
    EXPECT_TRUE(wave.Resting());
    const std::int64_t at = Start + 2000 * Ms;
    wave.Change(at, 440);
    EXPECT_FALSE(wave.Resting());
    EXPECT_EQ(wave.EarliestRenderNs(), at + Latency - 5 * Ms) << "the buffer's last 5 ms sound";
}

// A device that takes frames as fast as they come is held to the clock: one buffer ahead at most.
TEST(ToneWave, ADeviceThatNeverWaitsIsHeldToTheClock) {
    ToneWave wave(Rate, Frames, Latency);
    wave.Change(Start, 440);
    std::int16_t buffer[Frames];
    const std::int64_t now = Start + Latency;
    wave.Render(buffer, Frames, now);
    EXPECT_LE(wave.EarliestRenderNs(), now);
    wave.Render(buffer, Frames, now);
    EXPECT_EQ(wave.EarliestRenderNs(), now + 10 * Ms);
}

// The volume and the mute key change how high the wave swings, from the next frames on.
TEST(ToneWave, SwingsAtItsAmplitude) {
    for (const std::int16_t amplitude : {std::int16_t{4000}, std::int16_t{0}}) {
        ToneWave wave(Rate, Frames, Latency);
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
    ToneWave wave(Rate, Frames, Latency);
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
