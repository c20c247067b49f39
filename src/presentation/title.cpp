// The title presentation: texts appearing and fading behind a moving bright band.
#include "presentation/title.h"
#include "core/game_clock.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"

bool IntroAborted = false;

namespace {

// What the sweep works on, worked out by ShineText.
struct Sweep {
    int left, top, bottom, width;
    int start, end; // palette colours of the text before and after the band
    int pixelDelayMs;
    bool keyAbort;
};

bool IsOneOf(const std::string& text, const char* a, const char* b, const char* c) {
    return text == a || text == b || text == c;
}

// Resets the five palette entries that ShineText recolours.
void RestoreRamp() {
    SetRGBPalette(1, 0, 0, 42);
    SetRGBPalette(2, 0, 42, 0);
    SetRGBPalette(4, 42, 0, 0);
    SetRGBPalette(3, 0, 42, 42);
    SetRGBPalette(5, 42, 0, 42);
}

// One step along start, 5, 4, 3, end. Any other colour, the end colour included, comes back
// unchanged, so background and finished pixels are left as they are.
int NextStage(int colour, const Sweep& sweep) {
    if (colour == sweep.start) {
        return 5;
    }
    switch (colour) {
    case 5:
        return 4;
    case 4:
        return 3;
    case 3:
        return sweep.end;
    default:
        return colour;
    }
}

// Each text pixel lies under the 16-pixel band on four passes and so runs through all stages.
void ShineSweep(const Sweep& sweep) {
    // A pixel 10 columns into the text is under the band on passes 3 to 6, one stage each. The
    // extra passes carry the band beyond the right edge: at width 40 the last pixel, offset 39,
    // needs passes 10 to 13.
    for (int pass = 0; pass <= sweep.width / 4 + 3; ++pass) {
        for (int row = sweep.top; row <= sweep.bottom; ++row) {
            for (int column = sweep.left + 4 * pass - 15; column <= sweep.left + 4 * pass;
                 ++column) {
                Wait(static_cast<unsigned>(sweep.pixelDelayMs));
                const int colour = GetPixel(column, row);
                const int next = NextStage(colour, sweep);
                if (next != colour) {
                    PutPixel(column, row, next);
                }
                if (sweep.keyAbort && KeyPressed()) {
                    // The key is taken here so that it does not stay waiting. The screen is
                    // cleared before the palette is restored, or half-swept pixels would flash up
                    // in the restored colours.
                    ReadKey();
                    ClearDevice();
                    RestoreRamp();
                    IntroAborted = true;
                    return;
                }
            }
        }
        Wait(SweepPassMs);
    }
}

// Reads the low byte as signed: 241 gives -15, and -15 stays -15.
int SignedByte(int value) {
    return static_cast<std::int8_t>(value & 0xFF);
}

} // namespace

void ShineText(const std::string& text, const ShineStyle& style) {
    const int x = style.x, y = style.y;
    const ColourSteps base = style.base, start = style.start;
    SetTextStyle(style.font, HorizDir, style.size);
    const int th = TextHeight(text);
    const int tw = TextWidth(text);
    const bool fade = IsOneOf(style.fadeSwitch, "Del", "del", "DEL");
    Sweep sweep = {};
    // Fading swaps the two ends, so it can begin on text that an earlier shine left in colour 2.
    sweep.start = fade ? 2 : 1;
    sweep.end = fade ? 1 : 2;
    const int dr = SignedByte(style.step.red), dg = SignedByte(style.step.green),
              db = SignedByte(style.step.blue);
    // The palette is set before the text is drawn, so the text first shows in its start colour.
    // With base 15 and step 15, entries 5, 4, 3 and the end hold 15, 30, 45 and 60.
    SetRGBPalette(sweep.start, start.red, start.green, start.blue);
    SetRGBPalette(sweep.end, base.red + 3 * dr, base.green + 3 * dg, base.blue + 3 * db);
    SetRGBPalette(3, base.red + 2 * dr, base.green + 2 * dg, base.blue + 2 * db);
    SetRGBPalette(4, base.red + dr, base.green + dg, base.blue + db);
    SetRGBPalette(5, base.red, base.green, base.blue);
    SetColor(sweep.start);
    SetTextJustify(CenterText, CenterText);
    OutTextXY(x, y, text);
    sweep.left = x - tw / 2;
    sweep.top = y - th / 2;
    // With a text height of 30 and extraHeight 1, the sweep reaches 40 rows below the top.
    sweep.bottom = sweep.top + th + (th / 3) * style.extraHeight;
    sweep.width = tw;
    sweep.pixelDelayMs = style.pixelDelayMs;
    sweep.keyAbort = style.keyAbort;
    ShineSweep(sweep);
    Wait(static_cast<unsigned>(style.holdMs));
    if (IsOneOf(style.lastSwitch, "Last", "last", "LAST")) {
        ClearDevice();
        RestoreRamp();
    }
}

// The title's texts shine in from black through dark cyan; the fading title goes the other way.
constexpr ColourSteps Black{0, 0, 0}, DarkCyan{0, 15, 15}, FadingCyan{0, 45, 45},
    BrightCyan{0, 60, 60}, Brighter{0, 15, 15}, Darker{0, -15, -15};

// Every text of the title is centred on x 320 in Triplex, shines in from black, and a key ends
// the presentation.
static ShineStyle TitleStyle(int y, int size) {
    return {.x = 320,
            .y = y,
            .font = TriplexFont,
            .size = size,
            .keyAbort = true,
            .base = DarkCyan,
            .start = Black,
            .step = Brighter};
}

void ShowTitle() {
    // 7 and 3 normally, 4 and 2 with SmallMode 1.
    const int titleSize = 7 - 3 * settings.SmallMode;
    const int lineSize = 3 - settings.SmallMode;
    ShineText("Quarrifex", TitleStyle(235, titleSize));
    // ShineText returns normally after a key, so the flag has to be looked at after each text that
    // another one follows.
    if (IntroAborted) {
        return;
    }
    WaitKeyOrTime(100);
    ShineStyle fading = TitleStyle(235, titleSize);
    fading.fadeSwitch = "Del";
    fading.holdMs = 1000;
    // Entry 2 stays at 60, where the first shine left it, so the title does not jump; the ramp
    // then falls through 45, 30 and 15 to 0.
    fading.base = FadingCyan;
    fading.start = BrightCyan;
    fading.step = Darker;
    ShineText("Quarrifex", fading);
    if (IntroAborted) {
        return;
    }
    WaitKeyOrTime(100);
    // The faded title is still there as black pixels in colour 1, the next text's start colour.
    // Left in place, they would light up again wherever the next band crossed them.
    ClearDevice();
    ShineStyle author = TitleStyle(210, lineSize);
    author.extraHeight = 1;
    ShineText("by Tavio Renkast", author);
    if (IntroAborted) {
        return;
    }
    // The author line stays visible meanwhile: it is in colour 2, which this text sets to the same
    // bright cyan. "Last" then clears both lines.
    ShineStyle version = TitleStyle(260, lineSize);
    version.lastSwitch = "Last";
    version.holdMs = 1000;
    ShineText(VersionLine, version);
}
