// The tone splitter on streams made here as the game's wave makes them, so that what the device
// tests count and measure is the game's tones and not the splitter's guesses; and the hold of a
// tone heard to the simulator's.
#include "sound_stream.h"
#include <algorithm>
#include <gtest/gtest.h>
#include <initializer_list>

namespace {

using Samples = std::vector<std::int16_t>;

constexpr std::int16_t Loud = 8000;
constexpr std::size_t Ms = SoundRate / 1000;
constexpr std::size_t Gap = SoundRate / 100;

struct Step {
    unsigned hz;
    std::size_t samples;
};

// A square wave from silence at `rate` samples a second, its phase at 0, stepping through the
// pitches as the game's wave does: a change of pitch keeps the phase, so a half-wave may span two
// pitches.
Samples Wave(const std::vector<Step>& steps, int rate = SoundRate) {
    Samples out;
    const auto cycle = static_cast<std::uint32_t>(rate);
    std::uint32_t phase = 0;
    for (const Step& step : steps) {
        for (std::size_t i = 0; i < step.samples; ++i) {
            out.push_back(phase < cycle / 2 ? Loud : static_cast<std::int16_t>(-Loud));
            phase = (phase + step.hz) % cycle;
        }
    }
    return out;
}

// A menu answer's or a landing's tone: 170 Hz down by 1 Hz a millisecond, held at 19 Hz below it;
// each step as many samples as end in its millisecond at `rate`.
std::vector<Step> FallingSteps(int rate = SoundRate) {
    std::vector<Step> steps;
    const auto samplesBy = [rate](std::size_t ms) {
        return ms * static_cast<std::size_t>(rate) / 1000;
    };
    for (unsigned hz = 170; hz >= 1; --hz) {
        const std::size_t ms = 170 - hz;
        steps.push_back({std::max(hz, 19u), samplesBy(ms + 1) - samplesBy(ms)});
    }
    return steps;
}

// A four-row clear's: 110 Hz down by half a hertz every 5 ms, held at 19 Hz.
std::vector<Step> FourRowSteps() {
    std::vector<Step> steps;
    for (unsigned half = 220; half >= 2; --half) {
        steps.push_back({std::max(half / 2, 19u), 5 * Ms});
    }
    return steps;
}

Samples Silence(std::size_t samples) {
    return Samples(samples, 0);
}

Samples Joined(std::initializer_list<Samples> parts) {
    Samples all;
    for (const Samples& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// The tone with `samples` of silence put in at `at`, as a sound server that ran dry plays it:
// the wave goes on where it stopped.
Samples WithDropout(Samples tone, std::size_t at, std::size_t samples) {
    tone.insert(tone.begin() + static_cast<std::ptrdiff_t>(at), samples, 0);
    return tone;
}

double LengthMs(const Tone& tone) {
    return static_cast<double>(tone.Length()) / Ms;
}

struct TouchingCase {
    const char* name;
    std::vector<Step> first;
    std::size_t silence; // samples between the two tones
    std::vector<Step> second;
    Sweep firstSweep, secondSweep;
};

void PrintTo(const TouchingCase& c, std::ostream* out) {
    *out << c.name;
}

class TouchingTones : public testing::TestWithParam<TouchingCase> {};

// However little silence lies between them, two tones are two, each its whole sweep.
TEST_P(TouchingTones, AreTwoWholeSweeps) {
    const TouchingCase& c = GetParam();
    const std::vector<Tone> tones = Tones(
        Joined({Silence(100), Wave(c.first), Silence(c.silence), Wave(c.second), Silence(Gap)}),
        Gap);
    ASSERT_EQ(tones.size(), 2u);
    EXPECT_EQ(tones[0].Start(), 100u);
    EXPECT_EQ(SweepFault(tones[0], c.firstSweep), "");
    EXPECT_EQ(SweepFault(tones[1], c.secondSweep), "");
    EXPECT_EQ(tones[1].Start(), tones[0].Start() + tones[0].Length() + c.silence);
}

INSTANTIATE_TEST_SUITE_P(Cases, TouchingTones,
                         testing::Values(TouchingCase{"OneSampleApart", FallingSteps(), 1,
                                                      FallingSteps(), FallingTone, FallingTone},
                                         TouchingCase{"AMillisecondApart", FallingSteps(), Ms,
                                                      FallingSteps(), FallingTone, FallingTone},
                                         TouchingCase{"JustUnderTheGap", FallingSteps(), Gap - 1,
                                                      FallingSteps(), FallingTone, FallingTone},
                                         TouchingCase{"TheFourRowToneAfterALanding", FallingSteps(),
                                                      3, FourRowSteps(), FallingTone, FourRowTone},
                                         TouchingCase{"ALandingAfterTheFourRowTone", FourRowSteps(),
                                                      3, FallingSteps(), FourRowTone, FallingTone}),
                         [](const auto& tested) { return std::string(tested.param.name); });

struct CutCase {
    const char* name;
    std::size_t lastHalfWave; // samples of the first tone's last half-wave, at 19 Hz
};

void PrintTo(const CutCase& c, std::ostream* out) {
    *out << c.name;
}

class CutShortEnd : public testing::TestWithParam<CutCase> {};

// A tone's end cuts its last half-wave anywhere, down to a sample or as short as the next tone's
// first ones; that is neither a rise in its pitch nor the next tone's start.
TEST_P(CutShortEnd, IsNoRiseAndNoNewTone) {
    Samples first = Wave(FallingSteps());
    // Held at 19 Hz by then, the last half-wave is cut where the tone ends.
    const std::size_t lastStart = HalfWaves(first).back().start;
    first.resize(lastStart + GetParam().lastHalfWave);
    const std::vector<Tone> tones =
        Tones(Joined({first, Silence(2), Wave(FallingSteps()), Silence(Gap)}), Gap);
    ASSERT_EQ(tones.size(), 2u);
    EXPECT_EQ(tones[0].waves.back().length, GetParam().lastHalfWave);
    EXPECT_EQ(SweepFault(tones[0], Sweep{LengthMs(tones[0]), 170, 30}), "");
    EXPECT_EQ(SweepFault(tones[1], FallingTone), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, CutShortEnd,
                         testing::Values(CutCase{"ToOneSample", 1},
                                         CutCase{"AsShortAsTheNextTonesFirst", 141},
                                         CutCase{"ToAFewSamples", 5}),
                         [](const auto& tested) { return std::string(tested.param.name); });

struct DropoutCase {
    const char* name;
    std::size_t at;      // sample of the tone where the sound stopped
    std::size_t samples; // of silence
};

void PrintTo(const DropoutCase& c, std::ostream* out) {
    *out << c.name;
}

class Dropout : public testing::TestWithParam<DropoutCase> {};

// A silence in the middle of a tone that was shorter than the gap, wherever it falls in a
// half-wave, leaves one tone, and that tone's length tells of it.
TEST_P(Dropout, StaysInItsToneWhoseLengthShowsIt) {
    const DropoutCase& c = GetParam();
    const Samples stream = Joined({Silence(50), WithDropout(Wave(FallingSteps()), c.at, c.samples),
                                   Silence(Gap), Wave(FallingSteps()), Silence(Gap)});
    const std::vector<Tone> tones = Tones(stream, Gap);
    ASSERT_EQ(tones.size(), 2u) << "the dropout split its tone";
    EXPECT_NEAR(LengthMs(tones[0]), 170 + static_cast<double>(c.samples) / Ms, 0.05);
    EXPECT_NE(SweepFault(tones[0], FallingTone).find("ms long, not 170"), std::string::npos)
        << SweepFault(tones[0], FallingTone);
    EXPECT_EQ(SweepFault(tones[1], FallingTone), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, Dropout,
                         testing::Values(DropoutCase{"EarlyInAHalfWave", 20 * Ms + 3, 5 * Ms},
                                         DropoutCase{"LateInTheToneAtTheLowestPitch", 160 * Ms,
                                                     9 * Ms},
                                         DropoutCase{"JustAfterTheStart", 2, 3 * Ms},
                                         DropoutCase{"AtTheTurnOfAHalfWave", 141, 2 * Ms},
                                         DropoutCase{"JustUnderTheGap", 90 * Ms + 17, Gap - 1}),
                         [](const auto& tested) { return std::string(tested.param.name); });

// A tone stopped with the game for longer than the gap goes on at the pitch it stood at: without
// a rise it is the long silence alone that makes the rest a tone of its own.
TEST(ToneSplitter, TellsAToneStoppedForLongFromItsRest) {
    const std::vector<Step> steps = FourRowSteps();
    const std::vector<Step> before(steps.begin(), steps.begin() + 100);
    const std::vector<Step> after(steps.begin() + 100, steps.end());
    const std::vector<Tone> tones =
        Tones(Joined({Wave(before), Silence(Gap), Wave(after), Silence(Gap)}), Gap);
    ASSERT_EQ(tones.size(), 2u);
    EXPECT_NEAR(LengthMs(tones[0]) + LengthMs(tones[1]), FourRowTone.ms, 1);
    EXPECT_NEAR(tones[1].Hz(0, SoundRate), tones[0].Hz(-2, SoundRate), 3);
}

// What the device tests read: nothing but silence is no tone, and a tone at the stream's very
// start or end is whole.
TEST(ToneSplitter, FindsNoToneInSilenceAndWholeTonesAtTheEnds) {
    EXPECT_TRUE(Tones(Silence(SoundRate), Gap).empty());
    EXPECT_TRUE(Tones({}, Gap).empty());
    const std::vector<Tone> tones =
        Tones(Joined({Wave(FallingSteps()), Silence(1), Wave(FallingSteps())}), Gap);
    ASSERT_EQ(tones.size(), 2u);
    EXPECT_EQ(tones[0].Start(), 0u);
    EXPECT_EQ(tones[0].peak, Loud);
    EXPECT_EQ(SweepFault(tones[0], FallingTone), "");
    EXPECT_EQ(SweepFault(tones[1], FallingTone), "");
}

Tone OnlyTone(const Samples& samples, int rate) {
    const std::vector<Tone> tones = Tones(samples, static_cast<std::size_t>(rate) / 100);
    EXPECT_EQ(tones.size(), 1u);
    return tones.empty() ? Tone{{{0, 0}}, 0} : tones.front();
}

// What a replay's sound is held to across the two rates: a tone heard is the simulator's, and one
// 2 ms longer or starting 5 Hz higher is not. Cut out of the simulator's wave 100 ms in, a tone is
// the rest of it heard from its own start, held to its length and its end.
TEST(ToneFault, HoldsAHeardToneToTheSimulatorsAtItsOwnRate) {
    const std::vector<Step> steps = FallingSteps();
    const Samples written = Wave(FallingSteps(WavRate), WavRate);
    const Tone whole = OnlyTone(written, WavRate);
    EXPECT_EQ(ToneFault(OnlyTone(Wave(steps), SoundRate), whole, ToneStart::Whole), "");

    std::vector<Step> longer = steps;
    longer.push_back({19, 2 * Ms});
    EXPECT_NE(ToneFault(OnlyTone(Wave(longer), SoundRate), whole, ToneStart::Whole)
                  .find("ms long, not 170"),
              std::string::npos);
    std::vector<Step> higher = steps;
    for (std::size_t i = 0; i < 3; ++i) {
        higher[i].hz += 5;
    }
    EXPECT_NE(
        ToneFault(OnlyTone(Wave(higher), SoundRate), whole, ToneStart::Whole).find("starts at"),
        std::string::npos);

    const Samples cut(written.begin() + WavRate / 10, written.end());
    const std::vector<Step> rest(steps.begin() + 100, steps.end());
    EXPECT_EQ(ToneFault(OnlyTone(Wave(rest), SoundRate), OnlyTone(cut, WavRate), ToneStart::Cut),
              "");
}

} // namespace
