// The settings the command line can change, and the reading of its options.
#pragma once
#include <cstdint>
#include <string>

extern std::uint8_t SoundOn;
extern std::uint8_t CellHeight;
extern std::uint8_t CellWidth;
extern std::uint16_t PanelRGB[3]; // red, green, blue, 0..63 each
extern std::uint8_t SmallMode;
extern std::uint8_t SkipIntro;
extern std::uint8_t OnlyPiece; // 0 random pieces, else the only piece type

void SetDefaultSettings();
// Applies the options in argument order; "/?" and "/nf" print their help and end the program.
void ReadOptions();

struct ConvertedValue {
    std::uint8_t value; // the number modulo 256, 0 on a conversion error
    bool ok;
};
// Optional leading blanks, an optional sign, then decimal digits or "$" and hexadecimal digits.
ConvertedValue ConvertValue(const std::string& text);

extern const std::string SyntaxHelp[16];
extern const std::string NewFunctionsHelp[18];
