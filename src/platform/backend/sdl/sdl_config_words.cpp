// The words of a config file's lines, which blanks and tabs keep apart.
#include "platform/backend/sdl/private/sdl_config_words.h"

// A carriage return is not a blank here, so Trimmed leaves one at a line's end.
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The result is a view into the caller's characters, not a copy: SettingValuesIn subtracts
// pointers to find where a value lies. Text of blanks alone gives an empty view.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}
