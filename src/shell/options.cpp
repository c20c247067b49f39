// The reading of the command line's options into the settings, and the two help texts.
#include "shell/options.h"
#include "platform/process.h"
#include <cctype>

// Walks the command line once over the default settings, so a later option overrides an earlier
// one. A numeric option passes through ConvertValue, which turns its text into a byte, and
// SetInRange, which stores the byte only inside the option's limits. The two help options put the
// settings gathered so far in force, print a table and end the program. The second table is built
// from the first and from helpers that make runs of blanks and blocks.
const std::string SyntaxHelp[16] = {
    " * Quarrifex 2 (Special Version) Help * Tavio Renkast 23-2-1996",
    "",
    "Syntax :",
    "quarri.exe <options>",
    "",
    "  /nosound   :no sound effects mode",
    "  /nointro   :skips initial presentation",
    "  /386       :increase the fluency(on slower 386) by decreasing the dimensions",
    "              of pieces(15*15) and increase the speed of the animations",
    "  /mode2     :sets another color for the panel",
    "  /hq x      :sets the height of pieces to x(5..21) pixel",
    "  /lq x      :sets the width of pieces to x(5..21) pixel",
    "  /sr x      :sets the red quantity(0..63) on the color of the panel",
    "  /sg x      :sets the green quantity(x=0..63) on the color of the panel",
    "  /sb x      :sets the blue quantity(x=0..63) on the color of the panel",
    "",
};

static std::string Blanks(int n) {
    return std::string(static_cast<std::size_t>(n), ' ');
}
// The full block of the PC character set, two to a cell of the pictured pieces.
static std::string Blocks(int n) {
    return std::string(static_cast<std::size_t>(n), '\xDB');
}

// Must stand before the table that uses it: objects in one source file are constructed in the
// order they are written.
static const std::string SquareCells = Blanks(23) + Blocks(2) + Blanks(6) + Blocks(2);

const std::string NewFunctionsHelp[18] = {
    SyntaxHelp[0],
    "",
    "NEW FUNCTIONS :",
    "",
    "  slow         : CTRL + PgUp",
    "  Chose Next   : CTRL +",
    Blanks(18) + "a" + Blanks(2) + Blocks(4) + Blanks(3) + "z" + Blanks(2) + Blocks(2) + Blanks(5),
    Blanks(21) + Blocks(4) + Blanks(4) + Blocks(6) + Blanks(4),
    "",
    Blanks(18) + "s" + Blanks(2) + Blocks(4) + Blanks(3) + "x" + Blanks(2) + Blocks(4),
    SquareCells,
    SquareCells,
    "",
    Blanks(18) + "d" + Blanks(2) + Blocks(2) + Blanks(5) + "c" + Blanks(4) + Blocks(2),
    Blanks(21) + Blocks(4) + Blanks(6) + Blocks(4),
    SquareCells,
    "",
    Blanks(18) + "space bar" + Blanks(1) + Blocks(8),
};

// 99 lies above both bases, so a character that is no digit fails the same test as a digit too
// large for its base: 'b' gives 11, which is accepted in base 16 and becomes -1 in base 10. The
// casts are needed because the character functions are undefined for most negative values, which a
// plain char can hold.
static int DigitValue(char c, int base) {
    int value = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                : std::isxdigit(static_cast<unsigned char>(c))
                    ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                    : 99;
    return value < base ? value : -1;
}

ConvertedValue ConvertValue(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i++] == '-';
    }
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    }
    // Empty text, blanks alone, or a sign or "$" with nothing after it is an error, not zero.
    if (i == text.size()) {
        return {0, false};
    }
    // Only the value modulo 256 is kept, so the digits are folded in modulo 256 as they come.
    unsigned value = 0;
    for (; i < text.size(); ++i) {
        int digit = DigitValue(text[i], base);
        if (digit < 0) {
            return {0, false};
        }
        // "266" goes 2, 26, 266 % 256 = 10; "$1F" goes 1, then 1 * 16 + 15 = 31.
        value = (value * static_cast<unsigned>(base) + static_cast<unsigned>(digit)) % 256;
    }
    // "-1" gives 255; the outer remainder turns the 256 of "-0" back into 0.
    return {static_cast<std::uint8_t>(negative ? (256 - value) % 256 : value), true};
}

// The run ends with the help, and with the options read before it in force.
static void PrintHelp(const std::string* lines, int count, const Settings& chosen) {
    UseSettings(chosen);
    for (int i = 0; i < count; ++i) {
        WriteLine(lines[i]);
    }
    Halt(0);
}

static void SetInRange(std::uint8_t& setting, const std::string& text, int low, int high) {
    ConvertedValue v = ConvertValue(text);
    if (v.ok && v.value >= low && v.value <= high) {
        setting = v.value;
    }
}

// Works on a byte copy that is written back even when the text is refused, so the old setting
// survives only if it was already within 0..255.
static void SetInRange(std::uint16_t& setting, const std::string& text, int low, int high) {
    std::uint8_t value = static_cast<std::uint8_t>(setting);
    SetInRange(value, text, low, high);
    setting = value;
}

// Order counts: "/386 /hq 10" ends with cells 10 high and 15 wide, "/hq 10 /386" with 15 by 15.
// Arguments that match no option are passed over silently.
Settings ReadOptions() {
    Settings chosen;
    for (int i = 1; i <= ParamCount(); ++i) {
        const std::string argument = ParamStr(i);
        // The index does not skip the value, so the next pass looks at it as an argument too,
        // where a plain number matches nothing.
        const std::string value = ParamStr(i + 1);
        if (argument == "/nosound") {
            chosen.SoundOn = false;
        } else if (argument == "/nointro") {
            chosen.SkipIntro = true;
        } else if (argument == "/386") {
            chosen.CellHeight = 15;
            chosen.CellWidth = 15;
            chosen.SmallMode = true;
        } else if (argument == "/hq") {
            SetInRange(chosen.CellHeight, value, 5, 21);
        } else if (argument == "/lq") {
            SetInRange(chosen.CellWidth, value, 5, 21);
        } else if (argument == "/mode2") {
            chosen.PanelRGB[0] = 0;
            chosen.PanelRGB[1] = 30;
            chosen.PanelRGB[2] = 30;
        } else if (argument == "/sr") {
            SetInRange(chosen.PanelRGB[0], value, 0, 63);
        } else if (argument == "/sg") {
            SetInRange(chosen.PanelRGB[1], value, 0, 63);
        } else if (argument == "/sb") {
            SetInRange(chosen.PanelRGB[2], value, 0, 63);
        } else if (argument == "/only") {
            SetInRange(chosen.OnlyPiece, value, 1, 7);
        } else if (argument == "/?") {
            PrintHelp(SyntaxHelp, 16, chosen);
        } else if (argument == "/nf") {
            PrintHelp(NewFunctionsHelp, 18, chosen);
        }
    }
    return chosen;
}
