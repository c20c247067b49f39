// The title presentation: ShineText's ramp and band, the key abort, and ShowTitle's pacing.
#include "core/settings.h"
#include "platform/backend/sim/key_script.h"
#include "platform/backend/sim/sim_machine.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "presentation/title.h"
#include "screen_pictures.h"
#include "test_support.h"
#include <algorithm>
#include <gtest/gtest.h>

namespace {

bool AllBlack(const Picture& picture) {
    return std::all_of(picture.begin(), picture.end(), [](std::uint8_t c) { return c == 0; });
}

// Screens taken at the dump: events of the key script, with the moment and palette of each.
std::vector<Picture> Captured;
std::vector<std::uint64_t> CapturedAt;
std::vector<std::vector<RGB6>> CapturedPalette;

void CaptureScreen(const std::string&) {
    Captured.push_back(TakePicture());
    CapturedAt.push_back(SimElapsedMs());
    CapturedPalette.emplace_back(std::begin(Palette), std::end(Palette));
}

// The pixels a text covers when drawn alone, centred on (x, y) as the title draws it.
Picture TextPixels(const std::string& text, int x, int y, int font, int size) {
    ClearDevice();
    SetColor(15);
    SetTextStyle(font, HorizDir, size);
    SetTextJustify(CenterText, CenterText);
    OutTextXY(x, y, text);
    Picture pixels = TakePicture();
    ClearDevice();
    return pixels;
}

void ExpectStandardRamp() {
    const RGB6 standard[6] = {{0, 0, 0},   {0, 0, 42}, {0, 42, 0},
                              {0, 42, 42}, {42, 0, 0}, {42, 0, 42}};
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(Palette[i].r, standard[i].r) << "entry " << i;
        EXPECT_EQ(Palette[i].g, standard[i].g) << "entry " << i;
        EXPECT_EQ(Palette[i].b, standard[i].b) << "entry " << i;
    }
}

void ExpectEntry(int index, int r, int g, int b, const RGB6* palette = Palette) {
    EXPECT_EQ(palette[index].r, r) << "entry " << index;
    EXPECT_EQ(palette[index].g, g) << "entry " << index;
    EXPECT_EQ(palette[index].b, b) << "entry " << index;
}

class TitleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetMachine();
        UseSettings({});
        IntroAborted = 0;
        Captured.clear();
        CapturedAt.clear();
        CapturedPalette.clear();
        SetSimDumpWriter(CaptureScreen);
    }
    void TearDown() override { SetSimDumpWriter(nullptr); }

    // The clock restarts at noon with these keys and captures ahead.
    static void Script(const std::string& text) {
        SimStart(TimeMs(12, 0, 0, 0), 1000ull * 3600, ParseKeyScript(text));
    }
};

// A small text with a descender, whose odd capital height also puts its top row above the band.
const std::string Fixture = "Qy";
constexpr int FixtureX = 300, FixtureY = 200, FixtureSize = 4;

struct Band {
    int left, top, bottom, width, height;
};

Band FixtureBand(int extraHeight = 0) {
    SetTextStyle(TriplexFont, HorizDir, FixtureSize);
    const int tw = TextWidth(Fixture), th = TextHeight(Fixture);
    const int top = FixtureY - th / 2;
    return Band{FixtureX - tw / 2, top, top + th + (th / 3) * extraHeight, tw, th};
}

ShineStyle FixtureStyle() {
    return {.x = FixtureX, .y = FixtureY, .font = TriplexFont, .size = FixtureSize};
}

void ShineFixture(const std::string& fade = "", int extraHeight = 0, bool keyAbort = false,
                  int hold = 0) {
    ShineStyle style = FixtureStyle();
    style.fadeSwitch = fade.c_str();
    style.holdMs = hold;
    style.extraHeight = extraHeight;
    style.keyAbort = keyAbort;
    if (fade.empty()) {
        style.base = {0, 15, 15};
        style.step = {0, 15, 15};
    } else {
        style.base = {0, 45, 45};
        style.start = {0, 60, 60};
        style.step = {0, -15, -15};
    }
    ShineText(Fixture, style);
}

struct RampCase {
    const char* what;
    std::string fade;
    int base[3], start[3], step[3];
    int startColour;  // 1, or 2 when the switch swaps the ends
    RGB6 expected[6]; // [1..5]
};

void PrintTo(const RampCase& c, std::ostream* out) {
    *out << c.what;
}

class ShineRampTest : public TitleTest, public ::testing::WithParamInterface<RampCase> {};

TEST_P(ShineRampTest, ProgramsTheRampAndDrawsInTheStartColour) {
    const RampCase& c = GetParam();
    const Picture text = TextPixels(Fixture, FixtureX, FixtureY, TriplexFont, FixtureSize);
    const Band band = FixtureBand();
    ShineStyle style = FixtureStyle();
    style.fadeSwitch = c.fade.c_str();
    style.base = {c.base[0], c.base[1], c.base[2]};
    style.start = {c.start[0], c.start[1], c.start[2]};
    style.step = {c.step[0], c.step[1], c.step[2]};
    ShineText(Fixture, style);
    for (int i = 1; i <= 5; ++i) {
        ExpectEntry(i, c.expected[i].r, c.expected[i].g, c.expected[i].b);
    }
    // The text was drawn in the start colour: pixels the band never reached still show it, and
    // those it passed over four times ended in the other end colour.
    const int endColour = 3 - c.startColour;
    int swept = 0, unswept = 0, faults = 0;
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = band.left; x <= band.left + band.width - band.width % 4; ++x) {
            if (PixelAt(text, x, y) == 0) {
                continue;
            }
            const bool inBand = y >= band.top && y <= band.bottom;
            faults += Screen[y][x] != (inBand ? endColour : c.startColour) ? 1 : 0;
            (inBand ? swept : unswept) += 1;
        }
    }
    EXPECT_EQ(faults, 0);
    EXPECT_GT(swept, 100);
    EXPECT_GT(unswept, 0) << "the fixture has pixels outside the band";
}

INSTANTIATE_TEST_SUITE_P(
    Table, ShineRampTest,
    ::testing::Values(
        RampCase{"appear",
                 "",
                 {0, 15, 15},
                 {0, 0, 0},
                 {0, 15, 15},
                 1,
                 {{}, {0, 0, 0}, {0, 60, 60}, {0, 45, 45}, {0, 30, 30}, {0, 15, 15}}},
        RampCase{"fade with Del",
                 "Del",
                 {0, 45, 45},
                 {0, 60, 60},
                 {0, -15, -15},
                 2,
                 {{}, {0, 0, 0}, {0, 60, 60}, {0, 15, 15}, {0, 30, 30}, {0, 45, 45}}},
        RampCase{"fade with del",
                 "del",
                 {0, 45, 45},
                 {0, 60, 60},
                 {0, -15, -15},
                 2,
                 {{}, {0, 0, 0}, {0, 60, 60}, {0, 15, 15}, {0, 30, 30}, {0, 45, 45}}},
        RampCase{"fade with DEL",
                 "DEL",
                 {0, 45, 45},
                 {0, 60, 60},
                 {0, -15, -15},
                 2,
                 {{}, {0, 0, 0}, {0, 60, 60}, {0, 15, 15}, {0, 30, 30}, {0, 45, 45}}},
        RampCase{"dEL is no fade switch",
                 "dEL",
                 {0, 15, 15},
                 {0, 0, 0},
                 {0, 15, 15},
                 1,
                 {{}, {0, 0, 0}, {0, 60, 60}, {0, 45, 45}, {0, 30, 30}, {0, 15, 15}}},
        RampCase{"Delete is no fade switch",
                 "Delete",
                 {0, 15, 15},
                 {0, 0, 0},
                 {0, 15, 15},
                 1,
                 {{}, {0, 0, 0}, {0, 60, 60}, {0, 45, 45}, {0, 30, 30}, {0, 15, 15}}},
        // Only the low 8 bits of a step count, as a signed byte: 241 and 497 are both -15.
        RampCase{"steps as signed bytes",
                 "Del",
                 {0, 45, 45},
                 {0, 60, 60},
                 {0, 241, 497},
                 2,
                 {{}, {0, 0, 0}, {0, 60, 60}, {0, 15, 15}, {0, 30, 30}, {0, 45, 45}}},
        RampCase{"each channel on its own",
                 "",
                 {10, 20, 30},
                 {5, 6, 7},
                 {1, 2, 3},
                 1,
                 {{}, {5, 6, 7}, {13, 26, 39}, {12, 24, 36}, {11, 22, 33}, {10, 20, 30}}}),
    [](const auto& p) {
        std::string name = p.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// The band is 16 pixels wide and moves 4 per pass, so a pixel is passed over on up to four
// passes and runs S, 5, 4, 3, E, one stage per visit, from the pass on which the band reaches it.
TEST_F(TitleTest, EveryPassMovesTheBandFourPixelsAndEachVisitAdvancesOneStage) {
    const Picture text = TextPixels(Fixture, FixtureX, FixtureY, TriplexFont, FixtureSize);
    const Band band = FixtureBand();
    const int passes = band.width / 4 + 4; // passes 0 .. width div 4 + 3
    Script(CaptureScript(passes * static_cast<int>(SweepPassMs) / 10 + 2));
    ShineFixture();
    EXPECT_EQ(SimElapsedMs(), passes * SweepPassMs) << "one paced wait per pass";
    ASSERT_GE(Captured.size(), static_cast<std::size_t>(passes));

    const int chain[5] = {1, 5, 4, 3, 2};
    int checked = 0;
    std::string firstFault;
    for (std::size_t i = 0; i < Captured.size(); ++i) {
        // The capture fell in the paced wait of this pass, after the pass had run.
        const int done = static_cast<int>((CapturedAt[i] + SweepPassMs - 1) / SweepPassMs) - 1;
        for (int y = band.top - 3; y <= band.bottom + 8; ++y) {
            for (int x = band.left - 4; x <= band.left + band.width + 4; ++x) {
                if (PixelAt(text, x, y) == 0) {
                    continue;
                }
                int visits = 0;
                for (int p = 0; p <= std::min(done, passes - 1); ++p) {
                    const bool under = x >= band.left + 4 * p - 15 && x <= band.left + 4 * p;
                    visits += under && y >= band.top && y <= band.bottom ? 1 : 0;
                }
                ++checked;
                if (PixelAt(Captured[i], x, y) != chain[visits] && firstFault.empty()) {
                    firstFault = "pixel " + std::to_string(x) + "," + std::to_string(y) +
                                 " after pass " + std::to_string(done) + " is " +
                                 std::to_string(PixelAt(Captured[i], x, y)) + ", expected " +
                                 std::to_string(chain[visits]);
                }
            }
        }
    }
    EXPECT_TRUE(firstFault.empty()) << firstFault;
    EXPECT_GT(checked, 1000);
}

// Where a pixel lies decides how often the band passes over it; its colour decides whether it
// takes part at all.
struct PlantCase {
    const char* what;
    bool fromLastColumn; // the offset counts from the right end of the last pass, else from left
    int dx;
    int row; // -1 the row above the band, 0 its middle, 1 its bottom row, 2 the row below
    int extraHeight;
    int colour;
    int expected;
    bool fade = false;
};

void PrintTo(const PlantCase& c, std::ostream* out) {
    *out << c.what;
}

class ShinePlantTest : public TitleTest, public ::testing::WithParamInterface<PlantCase> {};

TEST_P(ShinePlantTest, APixelAdvancesOnceForEachPassThatCoversIt) {
    const PlantCase& c = GetParam();
    const Band band = FixtureBand(c.extraHeight);
    const int lastColumn = band.left + 4 * (band.width / 4 + 3);
    const int x = (c.fromLastColumn ? lastColumn : band.left) + c.dx;
    const int y = c.row == -1  ? band.top - 1
                  : c.row == 0 ? band.top + band.height / 2
                  : c.row == 1 ? band.bottom
                               : band.bottom + 1;
    ASSERT_EQ(PixelAt(TextPixels(Fixture, FixtureX, FixtureY, TriplexFont, FixtureSize), x, y), 0)
        << "the planted pixel must not lie on the text";
    PutPixel(x, y, c.colour);
    ShineFixture(c.fade ? "Del" : "", c.extraHeight);
    EXPECT_EQ(GetPixel(x, y), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ShinePlantTest,
    ::testing::Values(PlantCase{"left_never_reached", false, -16, 0, 0, 1, 1},
                      PlantCase{"left_one_pass", false, -13, 0, 0, 1, 5},
                      PlantCase{"left_two_passes", false, -9, 0, 0, 1, 4},
                      PlantCase{"left_three_passes", false, -5, 0, 0, 1, 3},
                      PlantCase{"left_four_passes", false, -1, 0, 0, 1, 2},
                      PlantCase{"last_column_one_pass", true, 0, 0, 0, 1, 5},
                      PlantCase{"right_two_passes", true, -4, 0, 0, 1, 4},
                      PlantCase{"right_three_passes", true, -8, 0, 0, 1, 3},
                      PlantCase{"right_four_passes", true, -12, 0, 0, 1, 2},
                      PlantCase{"right_of_the_last_pass", true, 1, 0, 0, 1, 1},
                      PlantCase{"row_above_the_band", false, -1, -1, 0, 1, 1},
                      PlantCase{"bottom_row_of_the_band", false, -1, 1, 0, 1, 2},
                      PlantCase{"row_below_the_band", false, -1, 2, 0, 1, 1},
                      PlantCase{"bottom_row_with_extra_height", false, -1, 1, 2, 1, 2},
                      PlantCase{"below_extra_height", false, -1, 2, 2, 1, 1},
                      PlantCase{"grey_left_alone", false, -1, 0, 0, 7, 7},
                      PlantCase{"end_colour_left_alone", false, -1, 0, 0, 2, 2},
                      PlantCase{"stage_5_on_one_visit", false, -13, 0, 0, 5, 4},
                      PlantCase{"stage_4_on_one_visit", false, -13, 0, 0, 4, 3},
                      PlantCase{"stage_3_on_one_visit", false, -13, 0, 0, 3, 2},
                      PlantCase{"stage_5_runs_to_the_end", false, -1, 0, 0, 5, 2},
                      PlantCase{"fade_start_colour_2_runs_to_1", false, -1, 0, 0, 2, 1, true},
                      PlantCase{"fade_colour_1_left_alone", false, -1, 0, 0, 1, 1, true}),
    [](const auto& p) { return std::string(p.param.what); });

struct LastCase {
    std::string lastSwitch;
    bool clears;
};

void PrintTo(const LastCase& c, std::ostream* out) {
    *out << '"' << c.lastSwitch << '"';
}

class ShineLastTest : public TitleTest, public ::testing::WithParamInterface<LastCase> {};

TEST_P(ShineLastTest, TheLastStepClearsTheScreenAndRestoresTheRamp) {
    ShineStyle style = FixtureStyle();
    style.lastSwitch = GetParam().lastSwitch.c_str();
    style.base = {0, 15, 15};
    style.step = {0, 15, 15};
    ShineText(Fixture, style);
    if (GetParam().clears) {
        EXPECT_TRUE(AllBlack(TakePicture()));
        ExpectStandardRamp();
    } else {
        EXPECT_FALSE(AllBlack(TakePicture()));
        ExpectEntry(2, 0, 60, 60);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ShineLastTest,
                         ::testing::Values(LastCase{"Last", true}, LastCase{"last", true},
                                           LastCase{"LAST", true}, LastCase{"LasT", false},
                                           LastCase{"Last ", false}, LastCase{"", false}));

TEST_F(TitleTest, AKeyEndsTheSweepReadingOnlyItsFirstCodeAndTheHoldStillPasses) {
    Script("+3 Up");
    ShineFixture("", 0, 1, 700);
    EXPECT_EQ(IntroAborted, 1);
    EXPECT_TRUE(AllBlack(TakePicture()));
    ExpectStandardRamp();
    // The key came in the wait after the second pass and ended the sweep at the next pixel.
    EXPECT_EQ(SimElapsedMs(), 2 * SweepPassMs + 700);
    ASSERT_TRUE(KeyPressed());
    EXPECT_EQ(ReadKey(), ScanUp);
    EXPECT_FALSE(KeyPressed());
}

TEST_F(TitleTest, WithoutKeyAbortAKeyStaysWaitingAndTheSweepRunsOn) {
    const Band band = FixtureBand();
    Script("+3 Up");
    ShineFixture("", 0, 0, 0);
    EXPECT_EQ(IntroAborted, 0);
    EXPECT_EQ(SimElapsedMs(), (band.width / 4 + 4) * SweepPassMs);
    EXPECT_FALSE(AllBlack(TakePicture()));
    ASSERT_TRUE(KeyPressed());
    EXPECT_EQ(ReadKey(), 0);
    EXPECT_EQ(ReadKey(), ScanUp);
}

// How long each sweep of the title takes: one paced pass per 4 pixels of width, plus 4.
unsigned SweepMs(const std::string& text, int size) {
    SetTextStyle(TriplexFont, HorizDir, size);
    return (static_cast<unsigned>(TextWidth(text)) / 4 + 4) * SweepPassMs;
}

struct TitleTimes {
    unsigned title, byline, version; // one sweep each
};

TitleTimes Times(int smallMode) {
    return {SweepMs("Quarrifex", 7 - 3 * smallMode), SweepMs("by Tavio Renkast", 3 - smallMode),
            SweepMs("Version 1.1 13-12-1996", 3 - smallMode)};
}

// A WaitKeyOrTime(100) lasts a little over a second: it ends at the first test past 100
// hundredths, measured from the hundredth in which the mark fell.
constexpr unsigned WaitLow = 1001, WaitHigh = 1015;

TEST_F(TitleTest, WithoutKeysTheTitleTakesItsSweepsHoldsAndWaits) {
    const TitleTimes t = Times(0);
    ShowTitle();
    const unsigned fixed = 2 * t.title + t.byline + t.version + 2 * 1000;
    EXPECT_GE(SimElapsedMs(), fixed + 2 * WaitLow);
    EXPECT_LE(SimElapsedMs(), fixed + 2 * WaitHigh);
    // Each sweep of the title is paced so that a player sees it move.
    EXPECT_GT(t.title, 900u);
    EXPECT_LT(t.title, 1600u);
    EXPECT_EQ(IntroAborted, 0);
    EXPECT_TRUE(AllBlack(TakePicture()));
    ExpectStandardRamp();
    EXPECT_FALSE(KeyPressed());
}

struct AbortCase {
    const char* what;
    int phase;    // 0 title sweep, 1 first wait, 2 fade sweep, 3 fade hold, 4 author, 5 version
    unsigned end; // 0: ends with the key; 1000: the step's hold follows; 1: at the end of the hold
};

void PrintTo(const AbortCase& c, std::ostream* out) {
    *out << c.what;
}

class ShowTitleAbortTest : public TitleTest, public ::testing::WithParamInterface<AbortCase> {};

TEST_P(ShowTitleAbortTest, AKeyEndsThePresentationWithAClearScreenAndItsScanCodeWaiting) {
    const AbortCase& c = GetParam();
    const TitleTimes t = Times(0);
    // Moments in the middle of each phase, taking each wait as a second and a hundredth.
    const unsigned wait = 1010;
    const unsigned starts[6] = {0,
                                t.title,
                                t.title + wait,
                                2 * t.title + wait,
                                2 * t.title + 2 * wait + 1000,
                                2 * t.title + 2 * wait + 1000 + t.byline};
    const unsigned lengths[6] = {t.title, wait, t.title, 1000, t.byline, t.version};
    const unsigned keyAt = (starts[c.phase] + lengths[c.phase] / 2) / 10 * 10;
    Script("+" + std::to_string(keyAt / 10) + " Up");
    ShowTitle();
    EXPECT_EQ(IntroAborted, 1);
    EXPECT_TRUE(AllBlack(TakePicture()));
    ExpectStandardRamp();
    const unsigned expected = c.end == 1 ? starts[3] + 1000 : keyAt + c.end;
    EXPECT_GE(SimElapsedMs() + 20, expected);
    EXPECT_LE(SimElapsedMs(), expected + SweepPassMs + 20);
    ASSERT_TRUE(KeyPressed());
    EXPECT_EQ(ReadKey(), ScanUp);
    EXPECT_FALSE(KeyPressed());
}

INSTANTIATE_TEST_SUITE_P(
    Table, ShowTitleAbortTest,
    ::testing::Values(AbortCase{"title_sweep", 0, 0}, AbortCase{"first_wait", 1, 1000},
                      AbortCase{"fade_sweep", 2, 1000}, AbortCase{"fade_hold", 3, 1},
                      AbortCase{"author_sweep", 4, 0}, AbortCase{"version_sweep", 5, 1000}),
    [](const auto& p) { return std::string(p.param.what); });

struct SizeCase {
    std::uint8_t smallMode;
    int titleSize, lineSize;
};

void PrintTo(const SizeCase& c, std::ostream* out) {
    *out << "SmallMode " << int(c.smallMode);
}

class ShowTitleSizeTest : public TitleTest, public ::testing::WithParamInterface<SizeCase> {};

// Captured once the title stands and again in the last hold, with both lines standing.
TEST_P(ShowTitleSizeTest, TextsAreDrawnAtTheirSizes) {
    const SizeCase& c = GetParam();
    settings.SmallMode = c.smallMode;
    const TitleTimes t = Times(c.smallMode);
    const unsigned inLastHold = 2 * t.title + 2 * 1010 + 1000 + t.byline + t.version + 500;
    Script("+" + std::to_string((t.title + 500) / 10) + " dump:title +" +
           std::to_string((inLastHold - t.title - 500) / 10) + " dump:lines");
    ShowTitle();
    ASSERT_EQ(Captured.size(), 2u);
    const Picture title = TextPixels("Quarrifex", 320, 235, TriplexFont, c.titleSize);
    const Picture byline = TextPixels("by Tavio Renkast", 320, 210, TriplexFont, c.lineSize);
    const Picture version = TextPixels("Version 1.1 13-12-1996", 320, 260, TriplexFont, c.lineSize);
    int titleFaults = 0, lineFaults = 0;
    for (std::size_t i = 0; i < title.size(); ++i) {
        titleFaults += (Captured[0][i] != 0) != (title[i] != 0) ? 1 : 0;
        lineFaults += (Captured[1][i] != 0) != (byline[i] != 0 || version[i] != 0) ? 1 : 0;
    }
    EXPECT_EQ(titleFaults, 0);
    EXPECT_EQ(lineFaults, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, ShowTitleSizeTest,
                         ::testing::Values(SizeCase{0, 7, 3}, SizeCase{1, 4, 2}));

class ShowTitleFadeTest : public TitleTest, public ::testing::WithParamInterface<SizeCase> {};

// The band is as high as the capitals, so whatever of the title lies above or below it (the
// tail of the Q) is drawn again in the bright colour and stays lit through the fade's hold;
// pixels at the right end that fewer passes cover stop at a dim middle stage.
TEST_P(ShowTitleFadeTest, TheFadeLeavesLitOnlyWhatTheBandDidNotCoverFourTimes) {
    const SizeCase& c = GetParam();
    settings.SmallMode = c.smallMode;
    const TitleTimes t = Times(c.smallMode);
    Script("+" + std::to_string((2 * t.title + 1010 + 500) / 10) + " dump:hold");
    ShowTitle();
    ASSERT_EQ(Captured.size(), 1u);
    const Picture title = TextPixels("Quarrifex", 320, 235, TriplexFont, c.titleSize);
    const int tw = TextWidth("Quarrifex"), th = TextHeight("Quarrifex");
    const int left = 320 - tw / 2, top = 235 - th / 2, bottom = top + th;
    int faults = 0;
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
            int expected = 0;
            if (PixelAt(title, x, y) != 0) {
                const bool outside = y < top || y > bottom;
                expected = outside ? 2 : x - left > tw - tw % 4 ? 3 : 1;
            }
            faults += PixelAt(Captured[0], x, y) != expected ? 1 : 0;
        }
    }
    EXPECT_EQ(faults, 0);
    // During the hold the ramp is that of the fade: 1 black, 2 bright, 3 dim.
    ExpectEntry(1, 0, 0, 0, CapturedPalette[0].data());
    ExpectEntry(2, 0, 60, 60, CapturedPalette[0].data());
    ExpectEntry(3, 0, 15, 15, CapturedPalette[0].data());
}

INSTANTIATE_TEST_SUITE_P(Table, ShowTitleFadeTest,
                         ::testing::Values(SizeCase{0, 7, 3}, SizeCase{1, 4, 2}));

// The whole program: the key that ends the presentation reaches the main menu as Up, which
// highlights "Exit"; Enter then ends the program through the credits, which a key cuts short.
class TitleKeyScenarioTest : public ::testing::TestWithParam<int> {};

TEST_P(TitleKeyScenarioTest, AnUpDuringTheTitleIsTheMainMenusFirstKey) {
    TempDir dir;
    const int upAt = GetParam();
    SimRun run = RunSim(dir.path(), "+" + std::to_string(upAt) + " Up +150 Enter +100 x", {});
    EXPECT_EQ(run.dump["end"], "exit") << "Enter chose another item than Exit";
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.dump["keys_left"], 0);
}

// Hundredths from the start: the title's sweep, the first wait, the fade, the version line.
INSTANTIATE_TEST_SUITE_P(Moments, TitleKeyScenarioTest, ::testing::Values(50, 150, 250, 650));

TEST(TitleScenario, NoIntroLeavesTheRampEntriesAsGraphicsStartGaveThem) {
    TempDir dir;
    SimRun skipped = RunSim(dir.path(), "+10 dump:early.json", {"/nointro"});
    nlohmann::json early = nlohmann::json::parse(ReadBytes(dir / "early.json"));
    EXPECT_EQ(early["skip_intro"], 1);
    EXPECT_EQ(early["palette"][1], nlohmann::json::parse("[0, 0, 42]"));
    EXPECT_EQ(early["palette"][2], nlohmann::json::parse("[0, 42, 0]"));
    EXPECT_EQ(early["palette"][3], nlohmann::json::parse("[0, 42, 42]"));
    EXPECT_EQ(early["palette"][4], nlohmann::json::parse("[42, 0, 0]"));
    EXPECT_EQ(early["palette"][5], nlohmann::json::parse("[50, 0, 40]")) << "the panel colour";
    EXPECT_EQ(skipped.dump["end"], "idle");
    EXPECT_LT(skipped.dump["elapsed_ms"].get<int>(), 200) << "the menu waits at once";

    // Without the option the ramp is programmed at the same moment.
    RunSim(dir.path(), "+10 dump:early.json", {});
    early = nlohmann::json::parse(ReadBytes(dir / "early.json"));
    EXPECT_EQ(early["palette"][1], nlohmann::json::parse("[0, 0, 0]"));
    EXPECT_EQ(early["palette"][2], nlohmann::json::parse("[0, 60, 60]"));
}

// The screenshots of tests/scenarios/title_look.keys, for looking at the presentation.
class TitleLookTest : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(TitleLookTest, TheLookScriptTakesItsScreenshots) {
    TempDir dir;
    SimRun run = RunSim(dir.path(),
                        ReadBytes(std::filesystem::path(QUARRI_SOURCE_DIR) / "tests" / "scenarios" /
                                  "title_look.keys"),
                        GetParam());
    EXPECT_EQ(run.status, 0) << run.err;
    for (const char* shot : {"title-build.png", "title-fade.png", "title-faded.png",
                             "title-byline.png", "title-version.png"}) {
        EXPECT_TRUE(std::filesystem::exists(dir / shot)) << shot;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, TitleLookTest,
                         ::testing::Values(std::vector<std::string>{},
                                           std::vector<std::string>{"/386"}));

} // namespace
