// The dialog box over the lower middle of the screen and the line editors that run in it.
#include "ui/dialog_box.h"
#include "core/colours.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "ui/save_under.h"
#include <algorithm>

namespace {

// Compares plain ranges, so the locale plays no part and codes from 128 up fail. ReadFileName and
// IsTypedFileName share it, which keeps what can be typed and what is accepted the same.
bool IsNameCharacter(std::uint8_t code) {
    return (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') ||
           (code >= 'a' && code <= 'z');
}

} // namespace

bool IsTypedFileName(std::string_view text) {
    return !text.empty() && text.size() <= FileNameCharacters &&
           std::all_of(text.begin(), text.end(),
                       [](char c) { return IsNameCharacter(static_cast<std::uint8_t>(c)); });
}

// Erasing means drawing the old text again in black, so font, size and centring must still be
// those it was drawn with. The text is centred, so one character more or less shifts all the
// others and the whole string has to go.
void ShowInput(const std::string& previous, const std::string& text) {
    SetColor(Colour::Black);
    OutTextXY(InputX, InputY, previous);
    SetColor(Colour::LightCyan);
    OutTextXY(InputX, InputY, text);
}

void OpenDialogBox(const std::string& caption1, const std::string& caption2) {
    SaveUnder(202, 357, 438, 462);
    SetColor(Colour::LightMagenta);
    Rectangle(202, 357, 438, 462);
    SetFillStyle(SolidFill, Colour::Panel);
    // The fill stops at the light magenta border, which must therefore be there first.
    FloodFill(203, 358, Colour::LightMagenta);
    SetLineStyle(0, 0, 3);
    SetColor(Colour::DarkGrey);
    Rectangle(204, 359, 436, 460);
    Rectangle(222, 408, 418, 442);
    SetLineStyle(0, 0, 1);
    SetFillStyle(SolidFill, Colour::Black);
    // The slot's lines are three pixels wide, 221 to 223 across and 407 to 409 down, so (224, 410)
    // is the first pixel inside.
    FloodFill(224, 410, Colour::DarkGrey);
    SetColor(Colour::LightMagenta);
    SetTextStyle(TriplexFont, HorizDir, 1);
    SetTextJustify(CenterText, CenterText);
    OutTextXY(CaptionX, Caption1Y, caption1);
    OutTextXY(CaptionX, Caption2Y, caption2);
}

void CloseDialogBox() {
    RestoreSaveUnder(202, 357);
}

// Each code is judged alone, so an extended key's 0 is ignored and its scan code typed: the
// arrows give H, P, K and M.
TypedName ReadFileName(bool escCancels) {
    const KeysUsedFor typing(KeyUse::Typing);
    std::string text;
    bool cancelled = false;
    SetTextStyle(SmallFont, HorizDir, 6);
    for (;;) {
        const std::string previous = text;
        const std::uint8_t code = ReadKey();
        if (code != 13) {
            if (code == 8) {
                if (!text.empty()) {
                    text.pop_back();
                }
            } else if (code == 27 && escCancels) {
                cancelled = true;
            } else if (text.size() < FileNameCharacters && IsNameCharacter(code)) {
                text += static_cast<char>(code);
            }
            ShowInput(previous, text);
        }
        // Enter on an empty text is ignored and the loop goes on; Esc returns even an empty text.
        if ((code == 13 && !text.empty()) || cancelled) {
            return {text, cancelled};
        }
    }
}

void EditNumberKey(NumberEntry& entry) {
    entry.previous = entry.text;
    entry.key = ReadKey();
    if (entry.key != 13) {
        if (entry.key == 8) {
            if (!entry.text.empty()) {
                entry.text.pop_back();
            }
        } else if (entry.key >= '0' && entry.key <= '9' && entry.text.size() < 3) {
            entry.text += static_cast<char>(entry.key);
        }
        ShowInput(entry.previous, entry.text);
    }
    // Worked out afresh from the text after each key, so Backspace needs no case of its own: "125"
    // runs 1, 12, 125, and an empty text gives 0.
    entry.value = 0;
    for (char digit : entry.text) {
        entry.value = static_cast<std::uint16_t>(entry.value * 10 + (digit - '0'));
    }
}
