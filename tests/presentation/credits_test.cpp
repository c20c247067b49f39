// The closing credits: key abort, the whole run, scrolled lines, letters, the table saved first.
#include "core/settings.h"
#include "platform/backend/sim/key_script.h"
#include "platform/backend/sim/sim_machine.h"
#include "platform/errors.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "presentation/credits.h"
#include "screen_pictures.h"
#include "test_support.h"
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The vertical name stands left of this column; the scrolled lines stay right of it.
constexpr int NameStripWidth = 80;

bool LinesAreaIsBlack() {
    for (int y = 0; y < ScreenHeight; ++y) {
        const std::uint8_t* row = &Screen[y][NameStripWidth];
        if (std::any_of(row, row + ScreenWidth - NameStripWidth,
                        [](std::uint8_t c) { return c != 0; })) {
            return false;
        }
    }
    return true;
}

// What the dump: events of the key script caught: whole screens, or only whether the area of
// the scrolled lines held anything.
std::vector<Picture> Captured;
std::vector<bool> LinesShown;

void CaptureScreen(const std::string&) {
    Captured.push_back(TakePicture());
}

void CaptureLinesArea(const std::string&) {
    LinesShown.push_back(!LinesAreaIsBlack());
}

// The nine letters of the name as ShowCredits places them, drawn alone.
Picture NamePicture() {
    ClearDevice();
    SetColor(11);
    SetTextStyle(TriplexFont, VertDir, 9);
    SetTextJustify(CenterText, CenterText);
    const int ys[9] = {450, 388, 327, 280, 225, 171, 114, 72, 30};
    const char* letters[9] = {"Q", "u", "a", "r", "r", "i", "f", "e", "x"};
    for (int i = 0; i < 9; ++i) {
        OutTextXY(15, ys[i], letters[i]);
    }
    Picture name = TakePicture();
    ClearDevice();
    return name;
}

class CreditsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetMachine(TimeMs(12, 0, 0, 0));
        UseSettings({});
        // The last menu list leaves centre, centre in force, and the credits keep it.
        SetTextJustify(CenterText, CenterText);
        Captured.clear();
        LinesShown.clear();
    }
    void TearDown() override { SetSimDumpWriter(nullptr); }

    static void Script(const std::string& text, unsigned startSecond = 0) {
        SimStart(TimeMs(12, 0, startSecond, 0), 1000ull * 3600, ParseKeyScript(text));
    }

    // True when a key ended the program, which must then be an orderly end.
    static bool RunCredits() {
        try {
            ShowCredits();
            return false;
        } catch (const ProgramEnd& end) {
            EXPECT_EQ(end.status, 0);
            return true;
        }
    }
};

struct AbortCase {
    const char* what;
    unsigned keyAt; // ms, a multiple of 10
    unsigned endLow, endHigh;
    const char* key;
    std::vector<std::uint8_t> codes;
};

void PrintTo(const AbortCase& c, std::ostream* out) {
    *out << c.what;
}

class CreditsAbortTest : public CreditsTest, public ::testing::WithParamInterface<AbortCase> {};

TEST_P(CreditsAbortTest, AKeyEndsTheProgramAtOnceAndStaysUnread) {
    const AbortCase& c = GetParam();
    Script("+" + std::to_string(c.keyAt / 10) + " " + c.key);
    EXPECT_TRUE(RunCredits());
    EXPECT_GE(SimElapsedMs(), c.endLow);
    EXPECT_LE(SimElapsedMs(), c.endHigh);
    for (std::uint8_t code : c.codes) {
        ASSERT_TRUE(KeyPressed());
        EXPECT_EQ(ReadKey(), code);
    }
    EXPECT_FALSE(KeyPressed());
}

// The credits begin with a pause of 0.8 s; each letter takes its 170 ms tone and 200 waits of
// a millisecond, so the letters run from about 0.81 s to 4.14 s; each line then scrolls for 2 s.
INSTANTIATE_TEST_SUITE_P(
    Moments, CreditsAbortTest,
    ::testing::Values(AbortCase{"first_pause", 400, 400, 402, "x", {'x'}},
                      AbortCase{"between_the_waits_of_a_letter", 1820, 1820, 1822, "x", {'x'}},
                      // The tone blocks: the key is seen at the first wait after it.
                      AbortCase{"during_a_letters_tone", 2340, 2455, 2475, "x", {'x'}},
                      AbortCase{"during_a_scroll", 5000, 5000, 5021, "x", {'x'}},
                      AbortCase{"the_long_pause", 40000, 40000, 40002, "x", {'x'}},
                      AbortCase{"a_late_pause", 63000, 63000, 63002, "Up", {0, ScanUp}}),
    [](const auto& p) { return std::string(p.param.what); });

struct FullRunCase {
    std::uint8_t soundOn;
    unsigned startSecond;
    unsigned low, high; // ms
    std::size_t sweeps;
};

void PrintTo(const FullRunCase& c, std::ostream* out) {
    *out << "SoundOn " << int(c.soundOn);
}

class CreditsFullRunTest : public CreditsTest, public ::testing::WithParamInterface<FullRunCase> {};

// The clock starts so that the change of minute falls in the scroll of line 15, whose waits do
// not measure the clock; a pause across it would end early.
TEST_P(CreditsFullRunTest, WithoutKeysEverythingRunsAndOnlyTheNameStays) {
    const FullRunCase& c = GetParam();
    settings.SoundOn = c.soundOn;
    const Picture name = NamePicture();
    SetSimDumpWriter(CaptureLinesArea);
    Script(CaptureScript(1800, 4), c.startSecond);
    EXPECT_FALSE(RunCredits());
    // Pauses of 33.3 s, nine letters of 200 ms and their tones, sixteen scrolls of 2 s.
    EXPECT_GE(SimElapsedMs(), c.low);
    EXPECT_LE(SimElapsedMs(), c.high);
    std::size_t sweeps = 0;
    for (const ToneEvent& tone : SimToneLog()) {
        sweeps += tone.hz == 170 ? 1 : 0;
    }
    EXPECT_EQ(sweeps, c.sweeps);
    if (c.soundOn == 0) {
        EXPECT_TRUE(SimToneLog().empty());
    }
    // Each line leaves the screen before the next one enters: sixteen separate showings.
    int showings = 0;
    for (std::size_t i = 0; i < LinesShown.size(); ++i) {
        showings += LinesShown[i] && (i == 0 || !LinesShown[i - 1]) ? 1 : 0;
    }
    EXPECT_EQ(showings, 16);
    EXPECT_TRUE(LinesAreaIsBlack());
    EXPECT_EQ(TakePicture(), name) << "the name stays as it was built";
}

INSTANTIATE_TEST_SUITE_P(Sound, CreditsFullRunTest,
                         ::testing::Values(FullRunCase{1, 0, 68630, 68800, 9},
                                           FullRunCase{0, 1, 67100, 67270, 0}));

TEST_F(CreditsTest, TheNameIsBuiltUpwardAtTheLeftEdge) {
    const Picture name = NamePicture();
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = NameStripWidth; x < ScreenWidth; ++x) {
            ASSERT_EQ(name[static_cast<std::size_t>(y * ScreenWidth + x)], 0)
                << "the name must stay left of the lines";
        }
    }
    SetSimDumpWriter(CaptureScreen);
    // Caught during the waits of the last letter, before the first line comes up.
    Script("+400 dump:capture +1 x");
    EXPECT_TRUE(RunCredits());
    ASSERT_EQ(Captured.size(), 1u);
    EXPECT_EQ(Captured[0], name);
}

struct LetterCase {
    std::uint8_t soundOn;
    unsigned ms;
};

void PrintTo(const LetterCase& c, std::ostream* out) {
    *out << "SoundOn " << int(c.soundOn);
}

class CreditLetterTest : public CreditsTest, public ::testing::WithParamInterface<LetterCase> {};

TEST_P(CreditLetterTest, ALetterTakesItsToneWhenSoundIsOnAndAlwaysItsWaits) {
    settings.SoundOn = GetParam().soundOn;
    SetColor(11);
    SetTextStyle(TriplexFont, VertDir, 9);
    CreditLetter(240, "Q");
    EXPECT_EQ(SimElapsedMs(), GetParam().ms);
    EXPECT_NE(TakePicture(), Picture(TakePicture().size(), 0)) << "the letter is drawn";
    const std::vector<ToneEvent>& tones = SimToneLog();
    if (settings.SoundOn == 0) {
        EXPECT_TRUE(tones.empty());
        return;
    }
    // 170 Hz falling in 1 ms steps; requests below 19 Hz keep the last tone until it stops.
    ASSERT_GE(tones.size(), 2u);
    EXPECT_EQ(tones.front().atMs, 0u);
    EXPECT_EQ(tones.front().hz, 170u);
    EXPECT_EQ(tones.back().atMs, 170u);
    EXPECT_EQ(tones.back().hz, 0u);
}

INSTANTIATE_TEST_SUITE_P(Sound, CreditLetterTest,
                         ::testing::Values(LetterCase{1, 370}, LetterCase{0, 200}));

struct ScrollCase {
    std::string text;
    int justification;
    std::uint8_t smallMode;
};

void PrintTo(const ScrollCase& c, std::ostream* out) {
    *out << '"' << c.text << "\" justified " << c.justification << " SmallMode "
         << int(c.smallMode);
}

class ScrollCreditTest : public CreditsTest, public ::testing::WithParamInterface<ScrollCase> {};

// Each step shows the line at its new place and size and nothing of the step before. A scale
// request above 479 is refused, so the first four steps (y 490 to 475) show the plain size 1;
// from y 470 on the scale is (y + 5)/155. The last step lies above the top edge.
TEST_P(ScrollCreditTest, EachStepShowsOnlyTheLineAtItsOwnSize) {
    const ScrollCase& c = GetParam();
    settings.SmallMode = c.smallMode;
    const int pause = 20 - 10 * c.smallMode;
    SetSimDumpWriter(CaptureScreen);
    Script(CaptureScript(100, pause / 10));
    ScrollCredit(c.text, c.justification);
    EXPECT_EQ(SimElapsedMs(), 100u * static_cast<unsigned>(pause));
    EXPECT_EQ(TakePicture(), Picture(TakePicture().size(), 0)) << "nothing of the line stays";
    ASSERT_EQ(Captured.size(), 100u);
    int firstFault = 0, visibleSteps = 0;
    for (int step = 1; step <= 100; ++step) {
        const int y = 495 - 5 * step;
        ClearDevice();
        SetColor(11);
        SetTextStyle(SmallFont, HorizDir, 1);
        SetTextJustify(c.justification, CenterText);
        if (step > 4) {
            SetUserCharSize(y + 5, 155, y + 5, 155);
        }
        OutTextXY(320, y, c.text);
        const Picture expected = TakePicture();
        visibleSteps += expected != Picture(expected.size(), 0) ? 1 : 0;
        if (Captured[static_cast<std::size_t>(step - 1)] != expected && firstFault == 0) {
            firstFault = step;
        }
    }
    EXPECT_EQ(firstFault, 0) << "step " << firstFault << " (y " << 495 - 5 * firstFault << ")";
    EXPECT_GT(visibleSteps, 90);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ScrollCreditTest,
    ::testing::Values(ScrollCase{"Quarrifex 1.1", 1, 0}, ScrollCase{"Idea", 2, 0},
                      ScrollCase{"Ulric (zuzu) Vasterin", 0, 0},
                      ScrollCase{"Aren't You bored??", 1, 0}, ScrollCase{"Quarrifex 1.1", 1, 1},
                      ScrollCase{"Testers", 2, 1}, ScrollCase{"Caspo Niveld", 0, 1}));

// The top-ten table that an entry changed is written when Exit is chosen, before the credits:
// a run stopped in the middle of the credits, without any orderly end, has it on disk.

struct SavedCase {
    const char* what;
    std::string more;
    std::vector<std::string> simOptions;
    int status;
};

void PrintTo(const SavedCase& c, std::ostream* out) {
    *out << c.what;
}

class CreditsTopTenTest : public ::testing::TestWithParam<SavedCase> {};

TEST_P(CreditsTopTenTest, TheNewEntryIsOnDiskWhileTheCreditsRun) {
    const SavedCase& c = GetParam();
    TempDir dir;
    WriteBytes(dir / "TopTen.dat", TopTenOfZeros());
    SimRun run = RunSim(dir.path(), EntryThenExitScript() + c.more, {"/nointro"}, c.simOptions);
    EXPECT_EQ(run.status, c.status) << run.err;
    const std::string table = ReadBytes(dir / "TopTen.dat");
    ASSERT_EQ(table.size(), 130u);
    // Place 1 is the last record.
    EXPECT_EQ(table.substr(117, 4), std::string("\x03ZED", 4));
    EXPECT_NE(table.substr(128, 2), std::string(2, '\0')) << "a score above 0";
}

INSTANTIATE_TEST_SUITE_P(
    Ends, CreditsTopTenTest,
    ::testing::Values(SavedCase{"a_key_ends_the_credits", " +300 x", {}, 0},
                      SavedCase{"stopped_in_the_credits", "", {"--max-time", "11"}, 124}),
    [](const auto& p) { return std::string(p.param.what); });

TEST(CreditsScenario, TheWholeSequenceEndsTheProgramWithStatusZero) {
    TempDir dir;
    SimRun run = RunSim(dir.path(), "Up Enter", {"/nointro"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.dump["end"], "exit");
    EXPECT_EQ(run.dump["exit_code"], 0);
    // The menu's tone, then the credits.
    EXPECT_GE(run.dump["elapsed_ms"].get<int>(), 170 + 68630);
    EXPECT_LE(run.dump["elapsed_ms"].get<int>(), 170 + 68800);
}

// The screenshots of tests/scenarios/credits_look.keys, for looking at the credits.
class CreditsLookTest : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(CreditsLookTest, TheLookScriptTakesItsScreenshots) {
    TempDir dir;
    SimRun run = RunSim(dir.path(),
                        ReadBytes(std::filesystem::path(QUARRI_SOURCE_DIR) / "tests" / "scenarios" /
                                  "credits_look.keys"),
                        GetParam());
    EXPECT_EQ(run.status, 0) << run.err;
    for (const char* shot :
         {"credits-scroll-low.png", "credits-scroll-mid.png", "credits-heading.png"}) {
        EXPECT_TRUE(std::filesystem::exists(dir / shot)) << shot;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, CreditsLookTest,
                         ::testing::Values(std::vector<std::string>{"/nointro"},
                                           std::vector<std::string>{"/nointro", "/386"}));

} // namespace
