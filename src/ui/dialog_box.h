// The dialog box over the lower middle of the screen and the line editors that run in it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The box's two caption lines and its input slot, all centred on x 323.
constexpr int CaptionX = 323, Caption1Y = 370, Caption2Y = 390;
constexpr int InputX = 323, InputY = 423;

// Saves the area under the panel and draws it with its two captions; leaves the justification
// centre, centre and thin lines.
void OpenDialogBox(const std::string& caption1, const std::string& caption2);
// Puts the saved picture back and gives the buffer back.
void CloseDialogBox();
// Erases the previous text of the input slot and shows the new one.
void ShowInput(const std::string& previous, const std::string& text);

// The longest file name the player types, with no extension.
constexpr std::size_t FileNameCharacters = 8;
// Whether the text is one that ReadFileName could return: 1 to FileNameCharacters letters and
// digits.
bool IsTypedFileName(std::string_view text);

struct TypedName {
    std::string text;
    bool cancelled = false; // left with Esc, the text as far as it was typed
};
// Up to FileNameCharacters letters and digits, ended by Enter on a non-empty text, or by Esc when
// escCancels.
TypedName ReadFileName(bool escCancels);

// A number being typed: up to three digits.
struct NumberEntry {
    std::string text;
    std::string previous;
    std::uint8_t key = 0;
    std::uint16_t value = 0;
};
// Waits for one key and applies it to the entry.
void EditNumberKey(NumberEntry& entry);
