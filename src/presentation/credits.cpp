// The closing credits: the name built up the left edge, then lines shrinking as they rise.
#include "presentation/credits.h"
#include "core/colours.h"
#include "core/game_clock.h"
#include "core/settings.h"
#include "core/tones.h"
#include "platform/clock.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/process.h"

namespace {

// The key is left unread: the program simply ends.
void EndOnKey() {
    if (KeyPressed()) {
        CloseGraph();
        Halt(0);
    }
}

struct Letter {
    int y;
    const char* text;
};

const Letter NameLetters[9] = {{450, "Q"}, {388, "u"}, {327, "a"}, {280, "r"}, {225, "r"},
                               {171, "i"}, {114, "f"}, {72, "e"},  {30, "x"}};

struct CreditLine {
    const char* text;
    int justification;
    unsigned pauseHundredths; // 0: none
};

const CreditLine CreditLines[16] = {
    {"Quarrifex 1.1", CenterText, 50},         {"Idea", RightText, 0},
    {"Tavio Renkast", LeftText, 50},           {"Programmer", RightText, 0},
    {"Tavio Renkast", LeftText, 50},           {"Designer", RightText, 0},
    {"Tavio Renkast", LeftText, 50},           {"Testers", RightText, 0},
    {"Ulric (zuzu) Vasterin", LeftText, 0},    {"Bertil Omrasca", LeftText, 0},
    {"Caspo Niveld", LeftText, 100},           {"Made with C++20 and SDL2", CenterText, 1500},
    {"Dedicated to x x x x", CenterText, 450}, {"Ok, press a key", CenterText, 450},
    {"Are You still there?", CenterText, 450}, {"Aren't You bored??", CenterText, 100},
};

} // namespace

void CreditPause(unsigned hundredths) {
    WaitKeyOrTime(static_cast<std::uint16_t>(hundredths));
    EndOnKey();
}

void CreditLetter(int y, const std::string& letter) {
    OutTextXY(15, y, letter);
    ToneSweep(170, 1, 1, 1);
    for (int i = 0; i < 200; ++i) {
        Wait(1);
        EndOnKey();
    }
}

// A scale request above 479 is refused, so the first steps keep size 1; from y 470 on the
// line shrinks with its height on the screen, to nothing above the top edge.
void ScrollCredit(const std::string& text, int justification) {
    int y = 495;
    SetTextStyle(SmallFont, HorizDir, 1);
    SetTextJustify(justification, CenterText);
    const unsigned stepMs = 20 - 10 * settings.SmallMode;
    do {
        y -= 5;
        SetColor(Colour::Black);
        SetUserCharSize(y + 10, 155, y + 10, 155);
        OutTextXY(320, y + 5, text);
        SetColor(Colour::LightCyan);
        SetUserCharSize(y + 5, 155, y + 5, 155);
        OutTextXY(320, y, text);
        Wait(stepMs);
        EndOnKey();
    } while (y != -5);
}

void ShowCredits() {
    ClearDevice();
    CreditPause(80);
    SetColor(Colour::LightCyan);
    SetTextStyle(TriplexFont, VertDir, 9);
    for (const Letter& letter : NameLetters) {
        CreditLetter(letter.y, letter.text);
    }
    for (const CreditLine& line : CreditLines) {
        ScrollCredit(line.text, line.justification);
        if (line.pauseHundredths != 0) {
            CreditPause(line.pauseHundredths);
        }
    }
}
