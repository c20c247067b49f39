// Marks within the minute, the elapsed-time rule with its wraps, waits, and the tone sweep.
#include "core/game_clock.h"
#include "core/settings.h"
#include "core/tones.h"
#include "platform/backend/sim/sim_machine.h"
#include "platform/backend/sim/sim_wav.h"
#include "platform/keyboard.h"
#include "platform/speaker.h"
#include "test_support.h"
#include <gtest/gtest.h>

namespace {

// Checks the clock that times the game's waits and the sweep of the speaker, on a simulated
// machine with virtual time. Tables cover the bare subtraction, TimeElapsed and the idle offer;
// single tests then run whole waits and sweeps and inspect the time passed, the waiting key or the
// tone log. Tests that use the machine reset it first, since its clock, mark and log are shared.
// Marks and limits are in hundredths of a second, machine times in milliseconds.
struct DifferenceCase {
    const char* what;
    std::uint16_t mark;
    unsigned second, hundredth;
    std::uint16_t hundredths;
};

class HundredthsSinceMarkRule : public ::testing::TestWithParam<DifferenceCase> {};

TEST_P(HundredthsSinceMarkRule, CountsWithinTheMinuteAndAcrossItsLastTwoSeconds) {
    const DifferenceCase& c = GetParam();
    EXPECT_EQ(HundredthsSinceMark(c.mark, c.second, c.hundredth), c.hundredths) << c.what;
}

// The change of minute is bridged when the mark is at 58.00 or later and the second is 0: 20 +
// 6000 - 5850 = 170. Otherwise the 16-bit subtraction wraps, so 0 - 5799 gives 59737, a value
// larger than any limit used here.
INSTANTIATE_TEST_SUITE_P(
    Table, HundredthsSinceMarkRule,
    ::testing::Values(DifferenceCase{"same hundredth", 1240, 12, 40, 0},
                      DifferenceCase{"within the minute", 1240, 12, 77, 37},
                      DifferenceCase{"58.50 to 0.20 across the change", 5850, 0, 20, 170},
                      DifferenceCase{"58.00 to 0.00 across the change", 5800, 0, 0, 200},
                      DifferenceCase{"57.99 to 0.00 wraps", 5799, 0, 0, 65536 - 5799},
                      DifferenceCase{"59.50 to 1.10 wraps", 5950, 1, 10, 65536 - 5840},
                      DifferenceCase{"a mark of 0 at 59.99", 0, 59, 99, 5999}));

struct ElapsedCase {
    const char* what;
    std::uint32_t markAt; // time of day of the mark
    std::uint32_t testAt; // time of day of the test
    std::uint16_t limit;
    bool elapsed;
};

class TimeElapsedTest : public ::testing::TestWithParam<ElapsedCase> {};

TEST_P(TimeElapsedTest, MeasuresWithinTheMinute) {
    const ElapsedCase& c = GetParam();
    ResetMachine(c.markAt);
    MarkClock();
    std::uint64_t read = SimElapsedMs();
    std::uint32_t now = SimTimeOfDayMs();
    // MarkClock has already moved the clock by 1 ms, so the gap is taken from the present time.
    // Adding a day keeps the unsigned difference from going below zero at midnight: from
    // 23:59:59.001 to 0:00:00.500 it is 1499 ms.
    std::uint32_t gap = (c.testAt + MsPerDay - now) % MsPerDay;
    SimAdvance(gap);
    EXPECT_EQ(TimeElapsed(c.limit), c.elapsed) << c.what;
    EXPECT_EQ(read, 1u) << "a time-of-day read moves the virtual clock by 1 ms";
}

// Elapsed means strictly more than the limit: 76 - 40 = 36 does not pass a limit of 36, but 37
// does. A wrapped difference is huge and passes at once, while the last row measures 50 although a
// minute and a half second have gone by.
INSTANTIATE_TEST_SUITE_P(
    Table, TimeElapsedTest,
    ::testing::Values(
        ElapsedCase{"same minute, not yet", TimeMs(12, 0, 12, 40), TimeMs(12, 0, 12, 76), 36,
                    false},
        ElapsedCase{"same minute, just past", TimeMs(12, 0, 12, 40), TimeMs(12, 0, 12, 77), 36,
                    true},
        ElapsedCase{"limit 0, same hundredth", TimeMs(12, 0, 5, 0), TimeMs(12, 0, 5, 0) + 5, 0,
                    false},
        ElapsedCase{"limit 0, next hundredth", TimeMs(12, 0, 5, 0), TimeMs(12, 0, 5, 1), 0, true},
        ElapsedCase{"58.50 to 0.20 is 170", TimeMs(12, 0, 58, 50), TimeMs(12, 1, 0, 20), 169, true},
        ElapsedCase{"58.50 to 0.20 is not 171", TimeMs(12, 0, 58, 50), TimeMs(12, 1, 0, 20), 170,
                    false},
        ElapsedCase{"57.00 to 0.30 wraps", TimeMs(12, 0, 57, 0), TimeMs(12, 1, 0, 30), 1500, true},
        ElapsedCase{"59.50 to 1.10 wraps", TimeMs(12, 0, 59, 50), TimeMs(12, 1, 1, 10), 1500, true},
        ElapsedCase{"midnight counts as a minute", TimeMs(23, 59, 59, 0), TimeMs(0, 0, 0, 50), 149,
                    true},
        ElapsedCase{"a minute later measures modulo a minute", TimeMs(12, 0, 10, 0),
                    TimeMs(12, 1, 10, 50), 50, false}));

// A polling loop offers the machine the time in which only a key could change what it sees: to
// the limit, but never past the change of minute, which ends a wait early. On the virtual
// machine the offer moves nothing; it is only noted.
struct IdleCase {
    const char* what;
    std::uint32_t markAt;
    std::uint32_t testAt; // 0: no TimeElapsed after the mark
    std::uint16_t limit;
    bool keyWaiting;
    // In hundredths: limit + 1 less what was last measured, so limit 69 measured at 20 offers 50.
    // The change of minute caps it: at 59.50 a limit of 255 offers 50, not 206.
    unsigned offered;
};

class IdleUntilElapsedTest : public ::testing::TestWithParam<IdleCase> {};

TEST_P(IdleUntilElapsedTest, OffersTheTimeUntilTheLimitOrTheMinute) {
    const IdleCase& c = GetParam();
    ResetMachine(c.markAt);
    MarkClock();
    // The test time is reached and then measured, because the idle offer depends on the last
    // measurement.
    if (c.testAt != 0) {
        SimAdvance((c.testAt + MsPerDay - SimTimeOfDayMs()) % MsPerDay);
        TimeElapsed(c.limit);
    }
    if (c.keyWaiting) {
        PushKeyCode('x');
    }
    const std::uint64_t before = SimElapsedMs();
    IdleUntilElapsed(c.limit);
    EXPECT_EQ(SimIdleOffered(), c.offered) << c.what;
    // A time-of-day read would cost 1 ms, so this also proves that IdleUntilElapsed does not read
    // the clock itself.
    EXPECT_EQ(SimElapsedMs(), before) << c.what << ": the virtual clock stays";
}

INSTANTIATE_TEST_SUITE_P(
    Table, IdleUntilElapsedTest,
    ::testing::Values(
        IdleCase{"right after the mark, the whole limit", TimeMs(12, 0, 10, 0), 0, 69, false, 70},
        IdleCase{"part way, the rest", TimeMs(12, 0, 10, 0), TimeMs(12, 0, 10, 20), 69, false, 50},
        IdleCase{"at the limit, one more hundredth", TimeMs(12, 0, 12, 40), TimeMs(12, 0, 12, 76),
                 36, false, 1},
        IdleCase{"no later than the change of minute", TimeMs(12, 0, 59, 0), TimeMs(12, 0, 59, 50),
                 255, false, 50},
        IdleCase{"measured across the minute, the rest", TimeMs(12, 0, 58, 50),
                 TimeMs(12, 1, 0, 20), 255, false, 86},
        IdleCase{"elapsed, nothing", TimeMs(12, 0, 10, 0), TimeMs(12, 0, 11, 0), 69, false, 0},
        IdleCase{"a key waiting, nothing", TimeMs(12, 0, 10, 0), 0, 69, true, 0}));

TEST(WaitKeyOrTime, EndsAtTheLimit) {
    ResetMachine(TimeMs(12, 0, 10, 0));
    WaitKeyOrTime(100);
    // The wait ends at the first test past 101 hundredths after the mark.
    EXPECT_GE(SimElapsedMs(), 1010u);
    EXPECT_LT(SimElapsedMs(), 1030u);
}

TEST(WaitKeyOrTime, AKeyEndsItAndStaysWaiting) {
    ResetMachine(TimeMs(12, 0, 10, 0));
    SimStart(TimeMs(12, 0, 10, 0), 100000, ParseKeyScript("+30 x"));
    WaitKeyOrTime(100);
    // A full wait would take at least 1010 ms, so ending below 400 shows that the key ended it.
    EXPECT_LT(SimElapsedMs(), 400u);
    ASSERT_TRUE(KeyPressed());
    EXPECT_EQ(ReadKey(), 'x');
}

TEST(WaitKeyOrTime, AcrossAMinuteEndsAtSecondZero) {
    ResetMachine(TimeMs(12, 0, 50, 0));
    // At 59.99 only 999 hundredths have passed. At second 0 the difference 0 - 5000 wraps to
    // 60536, which exceeds 1500, so the wait lasts 10 seconds instead of 15.
    WaitKeyOrTime(1500);
    EXPECT_EQ(SimTimeOfDayMs() / 1000 % 60, 0u);
    EXPECT_NEAR(static_cast<double>(SimElapsedMs()), 10000.0, 10.0);
}

// Sign changes of the square wave in each window of the written WAV.
std::vector<int> CrossingsPerWindow(const std::string& wav, unsigned windowSamples,
                                    std::vector<bool>* silent) {
    std::vector<int> crossings;
    std::int16_t previous = 0;
    // Samples start after the 44-byte header and take two bytes each, low byte first.
    for (std::size_t at = 44, n = 0; at + 1 < wav.size(); at += 2, ++n) {
        auto sample = static_cast<std::int16_t>(static_cast<unsigned char>(wav[at]) |
                                                static_cast<unsigned char>(wav[at + 1]) << 8);
        if (n % windowSamples == 0) {
            crossings.push_back(0);
            silent->push_back(true);
        }
        if (sample != 0) {
            silent->back() = false;
        }
        // Zero samples are skipped and previous outlives a window, so a sign change across a
        // window's edge counts in the later window.
        if (previous != 0 && sample != 0 && (previous < 0) != (sample < 0)) {
            ++crossings.back();
        }
        if (sample != 0) {
            previous = sample;
        }
    }
    return crossings;
}

TEST(ToneSweep, LandingSweepIs170msFallingThenSilence) {
    TempDir dir;
    ResetMachine();
    settings.SoundOn = 1;
    SimAdvance(100);
    // One step per hertz from 170 down to 1, each 1 ms long: 170 ms, from 100 to 270.
    ToneSweep(170, 1, 1, 1);
    SimAdvance(100);
    const auto& tones = SimToneLog();
    ASSERT_FALSE(tones.empty());
    EXPECT_EQ(tones.front().atMs, 100u);
    EXPECT_EQ(tones.front().hz, 170u);
    EXPECT_EQ(tones.back().atMs, 270u);
    EXPECT_EQ(tones.back().hz, 0u);
    // The last 18 ms hold 19 Hz: requests for 18 Hz and below are ignored by the speaker.
    EXPECT_EQ(tones[tones.size() - 2].hz, 19u);
    // 19 Hz comes 170 - 19 = 151 steps after the start at 100.
    EXPECT_EQ(tones[tones.size() - 2].atMs, 251u);

    WriteSpeakerWav((dir / "sweep.wav").string(), tones, SimElapsedMs());
    std::string wav = ReadBytes(dir / "sweep.wav");
    // 370 ms at 44100 samples a second are 16317 samples of two bytes.
    ASSERT_EQ(wav.size(), 44u + 370u * 44100 / 1000 * 2);
    std::vector<bool> silent;
    const unsigned window = 441 * 2; // 20 ms
    std::vector<int> crossings = CrossingsPerWindow(wav, window, &silent);
    // Windows 0..4 before the sweep and 14..18 after it are silent; 5..13 sound.
    for (std::size_t w = 0; w < silent.size(); ++w) {
        // Window 13 covers 260 to 280 ms, so it still holds the last 10 ms of the sweep.
        EXPECT_EQ(silent[w], w < 5 || w > 13) << "window " << w;
    }
    // 170 Hz gives about 6 sign changes per 20 ms, falling with the pitch.
    EXPECT_GE(crossings[5], 5);
    // Window 9 runs from about 90 down to 71 Hz, or some 3 changes; window 12 starts at 30 Hz and
    // has about 1.
    EXPECT_GT(crossings[5], crossings[9]);
    EXPECT_GT(crossings[9], crossings[12]);
}

TEST(ToneSweep, SilentWhenSoundIsOffOrRisingButAlwaysStops) {
    for (auto [sound, from, to] : {std::tuple{0, 170, 1}, std::tuple{1, 1, 170}}) {
        ResetMachine();
        settings.SoundOn = static_cast<std::uint8_t>(sound);
        // A tone is already sounding, so the stop shows up as the second log entry even though the
        // sweep plays no step and takes no time.
        ToneOn(440);
        ToneSweep(static_cast<std::uint16_t>(from), static_cast<std::uint16_t>(to), 1, 1);
        EXPECT_EQ(SimElapsedMs(), 0u);
        ASSERT_EQ(SimToneLog().size(), 2u);
        EXPECT_EQ(SimToneLog().back().hz, 0u);
    }
}

TEST(ToneSweep, DurationAndDivisorOfTheCollapseTones) {
    ResetMachine();
    settings.SoundOn = 1;
    // From 200 down to 2 are 199 steps of 4 ms, 796 ms in all, and the divisor 2 turns the first
    // 200 into 100 Hz.
    ToneSweep(200, 2, 4, 2);
    EXPECT_EQ(SimElapsedMs(), 796u);
    EXPECT_EQ(SimToneLog().front().hz, 100u);
}

} // namespace
