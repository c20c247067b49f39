// The title presentation: texts appearing and fading behind a moving bright band.
#include "presentation/title.h"
#include "platform/clock.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "round/timing.h"
#include "shell/options.h"

std::uint8_t IntroAborted = 0;

namespace {

// What the sweep works on, worked out by ShineText.
struct Sweep {
    int left, top, bottom, width;
    int start, end; // palette colours of the text before and after the band
    int pixelDelay;
    int keyAbort;
};

bool IsOneOf(const std::string& text, const char* a, const char* b, const char* c) {
    return text == a || text == b || text == c;
}

void RestoreRamp() {
    SetRGBPalette(1, 0, 0, 42);
    SetRGBPalette(2, 0, 42, 0);
    SetRGBPalette(4, 42, 0, 0);
    SetRGBPalette(3, 0, 42, 42);
    SetRGBPalette(5, 42, 0, 42);
}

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
    for (int pass = 0; pass <= sweep.width / 4 + 3; ++pass) {
        for (int row = sweep.top; row <= sweep.bottom; ++row) {
            for (int column = sweep.left + 4 * pass - 15; column <= sweep.left + 4 * pass;
                 ++column) {
                Wait(static_cast<unsigned>(sweep.pixelDelay));
                const int colour = GetPixel(column, row);
                const int next = NextStage(colour, sweep);
                if (next != colour) {
                    PutPixel(column, row, next);
                }
                if (sweep.keyAbort == 1 && KeyPressed()) {
                    ReadKey();
                    ClearDevice();
                    RestoreRamp();
                    IntroAborted = 1;
                    return;
                }
            }
        }
        Wait(SweepPassMs);
    }
}

int SignedByte(int value) {
    return static_cast<std::int8_t>(value & 0xFF);
}

} // namespace

void ShineText(const std::string& text, const std::string& lastSwitch,
               const std::string& fadeSwitch, int x, int y, int font, int size, int hold,
               int pixelDelay, int extraHeight, int keyAbort, int baseRed, int baseGreen,
               int baseBlue, int startRed, int startGreen, int startBlue, int stepRed,
               int stepGreen, int stepBlue) {
    SetTextStyle(font, HorizDir, size);
    const int th = TextHeight(text);
    const int tw = TextWidth(text);
    const bool fade = IsOneOf(fadeSwitch, "Del", "del", "DEL");
    Sweep sweep = {};
    sweep.start = fade ? 2 : 1;
    sweep.end = fade ? 1 : 2;
    const int dr = SignedByte(stepRed), dg = SignedByte(stepGreen), db = SignedByte(stepBlue);
    SetRGBPalette(sweep.start, startRed, startGreen, startBlue);
    SetRGBPalette(sweep.end, baseRed + 3 * dr, baseGreen + 3 * dg, baseBlue + 3 * db);
    SetRGBPalette(3, baseRed + 2 * dr, baseGreen + 2 * dg, baseBlue + 2 * db);
    SetRGBPalette(4, baseRed + dr, baseGreen + dg, baseBlue + db);
    SetRGBPalette(5, baseRed, baseGreen, baseBlue);
    SetColor(sweep.start);
    SetTextJustify(CenterText, CenterText);
    OutTextXY(x, y, text);
    sweep.left = x - tw / 2;
    sweep.top = y - th / 2;
    sweep.bottom = sweep.top + th + (th / 3) * extraHeight;
    sweep.width = tw;
    sweep.pixelDelay = pixelDelay;
    sweep.keyAbort = keyAbort;
    ShineSweep(sweep);
    Wait(static_cast<unsigned>(hold));
    if (IsOneOf(lastSwitch, "Last", "last", "LAST")) {
        ClearDevice();
        RestoreRamp();
    }
}

void ShowTitle() {
    const int titleSize = 7 - 3 * SmallMode;
    const int lineSize = 3 - SmallMode;
    ShineText("Quarrifex", "", "", 320, 235, TriplexFont, titleSize, 0, 0, 0, 1, 0, 15, 15, 0, 0, 0,
              0, 15, 15);
    if (IntroAborted == 1) {
        return;
    }
    WaitKeyOrTime(100);
    ShineText("Quarrifex", "", "Del", 320, 235, TriplexFont, titleSize, 1000, 0, 0, 1, 0, 45, 45, 0,
              60, 60, 0, -15, -15);
    if (IntroAborted == 1) {
        return;
    }
    WaitKeyOrTime(100);
    ClearDevice();
    ShineText("by Tavio Renkast", "", "", 320, 210, TriplexFont, lineSize, 0, 0, 1, 1, 0, 15, 15, 0,
              0, 0, 0, 15, 15);
    if (IntroAborted == 1) {
        return;
    }
    ShineText("Version 1.1 13-12-1996", "Last", "", 320, 260, TriplexFont, lineSize, 1000, 0, 0, 1,
              0, 15, 15, 0, 0, 0, 0, 15, 15);
}
