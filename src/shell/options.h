// The reading of the command line's options into the settings, and the two help texts.
#pragma once
#include "core/settings.h"
#include <cstdint>
#include <string>

// The default settings with the options applied in argument order; "/?" and "/nf" print their
// help and end the program.
Settings ReadOptions();

struct ConvertedValue {
    std::uint8_t value; // the number modulo 256, 0 on a conversion error
    bool ok;
};
// Optional leading blanks, an optional sign, then decimal digits or "$" and hexadecimal digits.
ConvertedValue ConvertValue(const std::string& text);

extern const std::string SyntaxHelp[16];
extern const std::string NewFunctionsHelp[18];
