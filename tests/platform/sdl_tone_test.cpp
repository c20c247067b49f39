// Tests of the window's speaker stream: tone changes at their moments, whenever the device asks.
#include "platform/backend/sdl/private/sdl_tone_wave.h"
#include "platform/speaker.h"
#include <atomic>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <thread>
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

// Every new device's first 50 ms: silence, before the stream takes up its moments.
void SkipLeadIn(ToneWave& wave) {
    std::int16_t buffer[Frames];
    for (int k = 0; k < 5; ++k) {
        wave.Render(buffer, Frames, 0);
    }
}

// The landing sound: 170 Hz down to 19 Hz in 1 ms steps (requests below 19 Hz never reach the
// speaker), then silence after 170 ms.
void Sweep(ToneQueue& queue, std::int64_t at) {
    for (int step = 0; step < 170; ++step) {
        if (170 - step >= 19) {
            queue.Push(at + step * Ms, static_cast<unsigned>(170 - step));
        }
    }
    queue.Push(at + 170 * Ms, 0);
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
    ToneQueue queue;
    ToneWave wave(queue, Rate, Frames, Latency);
    Render(wave, Asks(Start, 3));
    Sweep(queue, Start + 35 * Ms);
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
        ToneQueue queue;
        ToneWave wave(queue, Rate, Frames, Latency);
        const std::int64_t from = Start + phase * Ms / 10;
        Render(wave, Asks(from, 2));
        const std::int64_t at = Start + 40 * Ms;
        queue.Push(at, 440);
        Stream sound = Render(wave, Asks(from + 20 * Ms, 5));
        const std::vector<HalfWave> runs = SoundRuns(sound.samples);
        ASSERT_FALSE(runs.empty()) << phase;
        EXPECT_NEAR(static_cast<double>(sound.moments[runs.front().start] - at), 0, 1e9 / Rate)
            << phase;
    }
}

// The device opens when the first tone is asked for, so its first buffers come after the moment
// of a short tick; the tick is played late but whole, after the silence every stream begins with.
TEST(ToneWave, ATickWhoseMomentPassedBeforeTheFirstBufferIsPlayedWhole) {
    ToneQueue queue;
    ToneWave wave(queue, Rate, Frames, Latency);
    queue.Push(Start, 100);
    queue.Push(Start + 10 * Ms, 0);
    Stream sound = Render(wave, Asks(Start + 40 * Ms, 8));
    const std::vector<HalfWave> runs = SoundRuns(sound.samples);
    ASSERT_FALSE(runs.empty());
    EXPECT_GE(runs.front().start, static_cast<std::size_t>(5 * Frames))
        << "a sound server may drop the first frames of a stream, which are silence";
    EXPECT_EQ(runs.back().start + runs.back().length - runs.front().start,
              static_cast<std::size_t>(Rate / 100));
}

// A steady tone across buffers asked for at uneven times keeps exact half-waves, and silence
// is zero; the next tone starts its wave afresh.
TEST(ToneWave, ASteadyToneHasNoSeamsAndSilenceIsZero) {
    ToneQueue queue;
    ToneWave wave(queue, Rate, Frames, Latency);
    SkipLeadIn(wave);
    queue.Push(Start + 20 * Ms, 100);
    queue.Push(Start + 90 * Ms, 0);
    queue.Push(Start + 120 * Ms, 200);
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
    EXPECT_EQ(runs[i + 1].value, SpeakerLoudness) << "a tone begins on the high half";
    EXPECT_EQ(runs[i + 1].length, static_cast<std::size_t>(Rate / 400));
}

// A device that stalled in the middle of a tone plays the rest of it late but whole; the silence
// after it takes up the latency again.
TEST(ToneWave, AfterAStallTheToneIsWholeAndTheLatencyTheSameAgain) {
    ToneQueue queue;
    ToneWave wave(queue, Rate, Frames, Latency);
    queue.Push(Start, 300);
    queue.Push(Start + 100 * Ms, 0);
    const std::int64_t stalledUntil = Start + 500 * Ms;
    const std::int64_t next = stalledUntil + 200 * Ms;
    queue.Push(next, 300);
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
    ToneQueue queue;
    ToneWave wave(queue, Rate, Frames, Latency);
    SkipLeadIn(wave);
    std::int16_t buffer[Frames];
    std::vector<std::int16_t> samples;
    auto render = [&](std::int64_t now) {
        wave.Render(buffer, Frames, now);
        samples.insert(samples.end(), buffer, buffer + Frames);
    };
    queue.Push(Start, 400);
    render(Start + Latency);
    render(Start + Latency + 10 * Ms);
    render(Start + Latency + 20 * Ms);
    render(Start + Latency + 30 * Ms);
    // Frames up to Start + 40 ms are out; the step due at Start + 20 ms comes only now.
    queue.Push(Start + 20 * Ms, 200);
    queue.Push(Start + 40 * Ms, 100);
    queue.Push(Start + 60 * Ms, 0);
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

// The end of the game waits for this: the device has had the last tone whole, and a buffer of
// silence after it.
TEST(ToneWave, IsPlayedOutOnceABufferOfSilenceFollowsTheLastTone) {
    ToneQueue queue;
    ToneWave wave(queue, Rate, Frames, Latency);
    SkipLeadIn(wave);
    EXPECT_TRUE(wave.PlayedOut()) << "nothing was ever asked for";
    queue.Push(Start, 440);
    queue.Push(Start + 5 * Ms, 0);
    std::int16_t buffer[Frames];
    wave.Render(buffer, Frames, Start + Latency);
    EXPECT_FALSE(wave.PlayedOut()) << "the tone's end is not yet followed by a buffer of silence";
    wave.Render(buffer, Frames, Start + Latency + 10 * Ms);
    EXPECT_TRUE(wave.PlayedOut());
    queue.Push(Start + 2000 * Ms, 440);
    wave.Render(buffer, Frames, Start + Latency + 20 * Ms);
    EXPECT_FALSE(wave.PlayedOut()) << "a tone still queued";
}

// A device that takes frames as fast as they come would keep its thread busy without end; one
// that catches up after a stall asks for several buffers at once but stays within its hold.
TEST(ToneWave, TellsADeviceThatDoesNotPlayAtTheClocksPace) {
    struct Case {
        const char* name;
        int buffersAtOnce;
        bool keepsNoTime;
    };
    for (const Case& device : {Case{"catching up", 20, false}, Case{"free-running", 200, true}}) {
        ToneQueue queue;
        ToneWave wave(queue, Rate, Frames, Latency);
        std::int16_t buffer[Frames];
        for (int k = 0; k < device.buffersAtOnce; ++k) {
            wave.Render(buffer, Frames, Start);
        }
        EXPECT_EQ(wave.KeepsNoTime(), device.keepsNoTime) << device.name;
    }
}

// The volume and the mute key change how high the wave swings, from the next frames on.
TEST(ToneWave, SwingsAtItsAmplitude) {
    for (const std::int16_t amplitude : {std::int16_t{4000}, std::int16_t{0}}) {
        ToneQueue queue;
        ToneWave wave(queue, Rate, Frames, Latency);
        SkipLeadIn(wave);
        queue.SetAmplitude(amplitude);
        queue.Push(Start, 440);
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
    ToneQueue queue;
    ToneWave wave(queue, Rate, Frames, Latency);
    SkipLeadIn(wave);
    queue.Push(Start, 440);
    for (int k = 0; k < 3; ++k) {
        std::vector<std::uint8_t> buffer(static_cast<std::size_t>(bytes), 0x5A);
        wave.RenderBytes(buffer.data(), bytes, Start + Latency + k * 10 * Ms);
        for (int i = 0; i + 1 < bytes; i += 2) {
            std::int16_t sample = 0;
            std::memcpy(&sample, &buffer[static_cast<std::size_t>(i)], 2);
            ASSERT_TRUE(sample == SpeakerLoudness || sample == -SpeakerLoudness)
                << "byte " << i << " of " << bytes;
        }
        if (bytes % 2 != 0) {
            EXPECT_EQ(buffer.back(), 0) << "the odd last byte";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, DeviceBuffer, ::testing::Values(1, 959, 961, 2048, 4096));

// The queue hands the changes over in order; one that finds it full is dropped with every later
// one until the device's side has taken the overflow, which empties the queue, as what it holds
// no longer says what sounds now.
TEST(ToneQueue, DropsWhatDoesNotFitUntilTheOverflowIsTaken) {
    ToneQueue queue;
    // More than four seconds of 1 ms steps, which is all it holds.
    for (unsigned hz = 1; hz <= 5000; ++hz) {
        queue.Push(std::int64_t{hz} * Ms, hz);
    }
    std::vector<unsigned> taken;
    for (const ToneQueue::Change* change = queue.Front(); change != nullptr;
         change = queue.Front()) {
        taken.push_back(change->hz);
        queue.Pop();
        if (taken.size() == 10) {
            break;
        }
    }
    EXPECT_EQ(taken, (std::vector<unsigned>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    queue.Push(0, 999);
    EXPECT_TRUE(queue.TakeOverflow()) << "the queue was full";
    EXPECT_EQ(queue.Front(), nullptr) << "what was queued before the overflow is dropped";
    EXPECT_FALSE(queue.TakeOverflow());
    queue.Push(5 * Ms, 440);
    ASSERT_NE(queue.Front(), nullptr) << "the queue takes changes again";
    EXPECT_EQ(queue.Front()->hz, 440u);
}

// After an overflow the wave falls silent and follows the changes that come next.
TEST(ToneWave, FallsSilentAfterAnOverflowAndGoesOnWithTheNextChanges) {
    ToneQueue queue;
    ToneWave wave(queue, Rate, Frames, Latency);
    SkipLeadIn(wave);
    for (int k = 0; k < 5000; ++k) {
        queue.Push(Start, 440);
    }
    Stream sound = Render(wave, Asks(Start + Latency, 2));
    EXPECT_TRUE(SoundRuns(sound.samples).empty()) << "a tone whose end may have been dropped";
    queue.Push(Start + 30 * Ms, 200);
    queue.Push(Start + 40 * Ms, 0);
    sound = Render(wave, Asks(Start + Latency + 20 * Ms, 4));
    const std::vector<HalfWave> runs = SoundRuns(sound.samples);
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs.back().start + runs.back().length - runs.front().start,
              static_cast<std::size_t>(Rate / 100));
}

// The game's thread queues while the device's takes, neither waiting: every change arrives, in
// order, and none twice (the thread-sanitized build checks the handing over itself).
TEST(ToneQueue, HandsEveryChangeOverInOrderWhileBothSidesRun) {
    ToneQueue queue;
    constexpr unsigned Count = 200'000;
    std::atomic<bool> done{false};
    std::thread game([&] {
        for (unsigned hz = 1; hz <= Count; ++hz) {
            queue.Push(std::int64_t{hz}, hz);
        }
        done.store(true);
    });
    unsigned last = 0;
    bool dropped = false;
    for (;;) {
        dropped = queue.TakeOverflow() || dropped;
        const ToneQueue::Change* change = queue.Front();
        if (change == nullptr) {
            if (done.load() && !queue.TakeOverflow() && queue.Front() == nullptr) {
                break;
            }
            std::this_thread::yield();
            continue;
        }
        ASSERT_GT(change->hz, last);
        if (!dropped) {
            ASSERT_EQ(change->hz, last + 1) << "a change lost without an overflow";
        }
        ASSERT_EQ(change->atNs, std::int64_t{change->hz}) << "a change read before it was whole";
        last = change->hz;
        dropped = false;
        queue.Pop();
    }
    game.join();
}

} // namespace
