// The command line: option matching, value conversion, ranges, order, and the help texts.
#include "core/settings.h"
#include "core/tables.h"
#include "platform/process.h"
#include "shell/options.h"
#include "test_support.h"
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// One command line and the settings it must lead to. Rows are filled by position, and the width
// stands before the height, so an /hq value shows in the second number of a row and an /lq value
// in the first.
struct OptionCase {
    std::vector<std::string> arguments;
    int cellWidth, cellHeight;
    std::uint16_t red, green, blue;
    int soundOn, skipIntro, smallMode, onlyPiece;
};

// Both the width and the height of a cell when no option changes them. A refused value leaves the
// setting as it was, so rows such as "/hq 22" expect Def again.
const int Def = 21;

class OptionsTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(OptionsTest, SettingsAfterReadingTheArguments) {
    const OptionCase& c = GetParam();
    // ReadOptions takes no parameter and reads the arguments set here, so this call has to come
    // first.
    SetArguments(c.arguments);
    // The checks below read the global settings, which outlive a test; without this call they
    // would see what an earlier case left there.
    UseSettings(ReadOptions());
    EXPECT_EQ(settings.CellWidth, c.cellWidth);
    EXPECT_EQ(settings.CellHeight, c.cellHeight);
    EXPECT_EQ(settings.PanelRGB[0], c.red);
    EXPECT_EQ(settings.PanelRGB[1], c.green);
    EXPECT_EQ(settings.PanelRGB[2], c.blue);
    EXPECT_EQ(settings.SoundOn, c.soundOn);
    EXPECT_EQ(settings.SkipIntro, c.skipIntro);
    EXPECT_EQ(settings.SmallMode, c.smallMode);
    EXPECT_EQ(settings.OnlyPiece, c.onlyPiece);
}

// Values are taken modulo 256 before their range is checked: 261 - 256 and -251 + 256 both give a
// height of 5, 319 - 256 gives green 63, and 263 - 256 gives piece 7. A $ marks hexadecimal, so
// "$10" is 16 and "  +$0c" is 12. Options apply from left to right: "/386 /hq 10" ends at 15 by
// 10, while "/hq 10 /386" ends at 15 by 15. In "/hq /nosound" the second word fails as a height
// and still turns the sound off.
INSTANTIATE_TEST_SUITE_P(
    Table, OptionsTest,
    ::testing::Values(
        OptionCase{{}, Def, Def, 50, 0, 40, 1, 0, 0, 0},
        OptionCase{{"/nosound", "/nointro"}, Def, Def, 50, 0, 40, 0, 1, 0, 0},
        OptionCase{
            {"/NOSOUND", "/nosound=1", "nosound", "/nosound "}, Def, Def, 50, 0, 40, 1, 0, 0, 0},
        OptionCase{{"/386"}, 15, 15, 50, 0, 40, 1, 0, 1, 0},
        OptionCase{{"/386", "/hq", "10"}, 15, 10, 50, 0, 40, 1, 0, 1, 0},
        OptionCase{{"/hq", "10", "/386"}, 15, 15, 50, 0, 40, 1, 0, 1, 0},
        OptionCase{{"/hq", "4"}, Def, Def, 50, 0, 40, 1, 0, 0, 0},
        OptionCase{{"/hq", "22"}, Def, Def, 50, 0, 40, 1, 0, 0, 0},
        OptionCase{{"/hq", "5", "/lq", "21"}, 21, 5, 50, 0, 40, 1, 0, 0, 0},
        OptionCase{{"/lq", "5", "/hq"}, 5, Def, 50, 0, 40, 1, 0, 0, 0},
        OptionCase{{"/hq", "261"}, Def, 5, 50, 0, 40, 1, 0, 0, 0},
        OptionCase{{"/hq", "-251"}, Def, 5, 50, 0, 40, 1, 0, 0, 0},
        OptionCase{{"/hq", "$10", "/lq", "  +$0c"}, 12, 16, 50, 0, 40, 1, 0, 0, 0},
        OptionCase{{"/hq", "10x", "/lq", "1 0"}, Def, Def, 50, 0, 40, 1, 0, 0, 0},
        OptionCase{{"/hq", "/nosound"}, Def, Def, 50, 0, 40, 0, 0, 0, 0},
        OptionCase{{"/sr", "0", "/sg", "63", "/sb", "64"}, Def, Def, 0, 63, 40, 1, 0, 0, 0},
        OptionCase{{"/mode2", "/sr", "10"}, Def, Def, 10, 30, 30, 1, 0, 0, 0},
        OptionCase{{"/sr", "10", "/mode2"}, Def, Def, 0, 30, 30, 1, 0, 0, 0},
        // A value that does not convert counts as 0, which is in range but still refused.
        OptionCase{{"/sr", "x", "/sg", ""}, Def, Def, 50, 0, 40, 1, 0, 0, 0},
        OptionCase{{"/sr", "$3F", "/sg", "319"}, Def, Def, 63, 63, 40, 1, 0, 0, 0},
        OptionCase{{"/only", "7"}, Def, Def, 50, 0, 40, 1, 0, 0, 7},
        OptionCase{{"/only", "0"}, Def, Def, 50, 0, 40, 1, 0, 0, 0},
        OptionCase{{"/only", "8"}, Def, Def, 50, 0, 40, 1, 0, 0, 0},
        OptionCase{{"/only", "x"}, Def, Def, 50, 0, 40, 1, 0, 0, 0},
        OptionCase{{"/only", "263"}, Def, Def, 50, 0, 40, 1, 0, 0, 7}));

// A text and its conversion. The rows that fail all expect the value 0, so ok is what tells a
// failure from a number that comes to 0.
struct ConversionCase {
    std::string text;
    int value;
    bool ok;
};

class ConversionTest : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(ConversionTest, ValueModulo256) {
    // The conversion is called directly and knows no option's range, so 255 is a good result here
    // although no cell could be that large.
    ConvertedValue v = ConvertValue(GetParam().text);
    EXPECT_EQ(v.value, GetParam().value);
    EXPECT_EQ(v.ok, GetParam().ok);
}

// The wrapping in numbers: "+300" is 300 - 256 = 44, "$1FF" is 511 - 256 = 255, and the twenty
// nines are one less than a multiple of 256, hence 255 rather than an overflow. Spaces may lead
// but not follow, and a sign or a $ needs at least one digit after it.
INSTANTIATE_TEST_SUITE_P(
    Table, ConversionTest,
    ::testing::Values(ConversionCase{"12", 12, true}, ConversionCase{"   7", 7, true},
                      ConversionCase{"-1", 255, true}, ConversionCase{"+300", 44, true},
                      ConversionCase{"$ff", 255, true}, ConversionCase{"$1FF", 255, true},
                      ConversionCase{"99999999999999999999", 255, true},
                      ConversionCase{"", 0, false}, ConversionCase{"-", 0, false},
                      ConversionCase{"$", 0, false}, ConversionCase{"12 ", 0, false},
                      ConversionCase{"1e3", 0, false}, ConversionCase{"$g", 0, false},
                      ConversionCase{"--1", 0, false}));

// Arguments and the layout that follows from them; note that the height of the field comes before
// its width.
struct GeometryCase {
    std::vector<std::string> arguments;
    int fieldHeight, fieldWidth, fieldLeft, panelX;
};

class GeometryTest : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(GeometryTest, FollowsTheCellSize) {
    SetArguments(GetParam().arguments);
    // The layout is not computed by the test: using the settings is what brings geometry up to
    // date, so it must happen before the checks.
    UseSettings(ReadOptions());
    EXPECT_EQ(geometry.FieldHeight, GetParam().fieldHeight);
    EXPECT_EQ(geometry.FieldWidth, GetParam().fieldWidth);
    EXPECT_EQ(geometry.FieldLeft, GetParam().fieldLeft);
    EXPECT_EQ(geometry.PanelX, GetParam().panelX);
    // The same for every row, so the panel's height on the screen does not depend on the cell
    // size.
    EXPECT_EQ(geometry.PanelY, 80);
}

// The field is 22 cells high and 10 wide: with cells of 21 that is 462 by 210. It is centred on
// 640, (640 - 210) / 2 = 215, and PanelX is halfway between its right edge and 640, (425 + 640) /
// 2 = 532 with the half dropped.
INSTANTIATE_TEST_SUITE_P(
    Table, GeometryTest,
    ::testing::Values(GeometryCase{{}, 462, 210, 215, 532},
                      GeometryCase{{"/386"}, 330, 150, 245, 517},
                      GeometryCase{{"/hq", "10", "/lq", "20"}, 220, 200, 220, 530},
                      GeometryCase{{"/hq", "5", "/lq", "5"}, 110, 50, 295, 492}));

// Joins the lines with a newline after each, the last included. The pointer carries no length, so
// count must not exceed the lines that are there.
std::string Lines(const std::string* lines, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += lines[i] + "\n";
    }
    return text;
}

struct HelpCase {
    std::vector<std::string> arguments;
    bool syntax; // else the new-functions help
};

class HelpTest : public ::testing::TestWithParam<HelpCase> {};

TEST_P(HelpTest, PrintsItsTextAndEndsBeforeAnythingElse) {
    TempDir dir;
    // The whole program runs with an empty key script, so the help has to appear without waiting
    // for a key.
    SimRun run = RunSim(dir.path(), "", GetParam().arguments);
    EXPECT_EQ(run.status, 0);
    // The output is compared whole: one extra byte before or after the help fails the test.
    EXPECT_EQ(run.out, GetParam().syntax ? Lines(SyntaxHelp, 16) : Lines(NewFunctionsHelp, 18));
    EXPECT_FALSE(std::filesystem::exists(dir / "TopTen.dat"));
}

// The first help option decides which text is printed, and an ordinary option before it changes
// nothing.
INSTANTIATE_TEST_SUITE_P(Table, HelpTest,
                         ::testing::Values(HelpCase{{"/?"}, true},
                                           HelpCase{{"/nosound", "/?"}, true},
                                           HelpCase{{"/?", "/nf"}, true}, HelpCase{{"/nf"}, false},
                                           HelpCase{{"/nf", "/?"}, false}));

// The texts themselves, byte for byte, as a player sees them in the terminal.
TEST(HelpTexts, ExactBytes) {
    // One byte, the full block of code page 437, not a UTF-8 sequence.
    const std::string b = "\xDB";
    auto rep = [](const std::string& s, int n) {
        std::string r;
        for (int i = 0; i < n; ++i) {
            r += s;
        }
        return r;
    };
    // Sixteen lines, counting the empty one at the end, which the last newline stands for.
    const std::string syntax =
        " * Quarrifex 2 (Special Version) Help * Tavio Renkast 23-2-1996\n"
        "\n"
        "Syntax :\n"
        "quarri.exe <options>\n"
        "\n"
        "  /nosound   :no sound effects mode\n"
        "  /nointro   :skips initial presentation\n"
        "  /386       :increase the fluency(on slower 386) by decreasing the dimensions\n"
        "              of pieces(15*15) and increase the speed of the animations\n"
        "  /mode2     :sets another color for the panel\n"
        "  /hq x      :sets the height of pieces to x(5..21) pixel\n"
        "  /lq x      :sets the width of pieces to x(5..21) pixel\n"
        "  /sr x      :sets the red quantity(0..63) on the color of the panel\n"
        "  /sg x      :sets the green quantity(x=0..63) on the color of the panel\n"
        "  /sb x      :sets the blue quantity(x=0..63) on the color of the panel\n"
        "\n";
    EXPECT_EQ(Lines(SyntaxHelp, 16), syntax);
    // Two blocks, a gap of six and two blocks again; the picture of the keys uses this row three
    // times.
    const std::string square = std::string(23, ' ') + rep(b, 2) + std::string(6, ' ') + rep(b, 2);
    const std::string nf =
        " * Quarrifex 2 (Special Version) Help * Tavio Renkast 23-2-1996\n\nNEW FUNCTIONS :\n\n"
        "  slow         : CTRL + PgUp\n"
        "  Chose Next   : CTRL +\n" +
        std::string(18, ' ') + "a  " + rep(b, 4) + "   z  " + rep(b, 2) + "     \n" +
        std::string(21, ' ') + rep(b, 4) + "    " + rep(b, 6) + "    \n\n" + std::string(18, ' ') +
        "s  " + rep(b, 4) + "   x  " + rep(b, 4) + "\n" + square + "\n" + square + "\n\n" +
        std::string(18, ' ') + "d  " + rep(b, 2) + "     c    " + rep(b, 2) + "\n" +
        std::string(21, ' ') + rep(b, 4) + "      " + rep(b, 4) + "\n" + square + "\n\n" +
        std::string(18, ' ') + "space bar " + rep(b, 8) + "\n";
    EXPECT_EQ(Lines(NewFunctionsHelp, 18), nf);
    // 18 spaces, "a  ", 4 blocks, 6 characters around the z, 2 blocks and 5 spaces make 38. The
    // trailing spaces count, so an editor that strips them breaks this.
    EXPECT_EQ(NewFunctionsHelp[6].size(), 38u);
    EXPECT_EQ(NewFunctionsHelp[7].size(), 39u);
    EXPECT_EQ(NewFunctionsHelp[17].size(), 36u);
}

} // namespace
