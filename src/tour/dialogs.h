// The dialog box over the lower middle of the screen and the line editors that run in it.
#pragma once
#include <cstdint>
#include <string>

// Set by the load dialog when it is left with Esc; only the main menu clears it.
extern std::uint8_t DialogCancelled;

// Saves the area under the panel and draws it with its two captions; leaves the justification
// centre, centre and thin lines.
void OpenDialogBox(const std::string& caption1, const std::string& caption2);
// Puts the saved picture back and gives the buffer back.
void CloseDialogBox();
// Up to 8 letters and digits, ended by Enter on a non-empty text, or by Esc when escCancels.
std::string ReadFileName(bool escCancels);
// Asks for a tour file until one opens or Esc is pressed; sets TourFileName.
void LoadTourDialog();

// A number being typed: up to three digits.
struct NumberEntry {
    std::string text;
    std::string previous;
    std::uint8_t key = 0;
    std::uint16_t value = 0;
};
// Waits for one key and applies it to the entry.
void EditNumberKey(NumberEntry& entry);
// Asks for the line count and the three delays of one editor level; cannot be cancelled.
void LevelParamsDialog(int level);
