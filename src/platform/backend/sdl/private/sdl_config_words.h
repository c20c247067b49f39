// The words of a config file's lines, which blanks and tabs keep apart.
#pragma once
#include <string_view>

bool IsBlank(char c);
// Without the blanks before and after it.
std::string_view Trimmed(std::string_view text);
