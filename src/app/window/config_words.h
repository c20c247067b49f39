// The words of a config file's lines, which blanks and tabs keep apart.
#pragma once
#include <string>
#include <string_view>

bool IsBlank(char c);
// Without the blanks before and after it.
std::string_view Trimmed(std::string_view text);
// The text as it can be shown in one line of a message: in quotes, at most 40 characters of it,
// and any byte that is not printable ASCII as \xNN.
std::string Quoted(std::string_view text);
