// The words of a config file's lines, which blanks and tabs keep apart.
#include "app/window/config_words.h"
#include <cstdio>

// Splits config text on spaces and tabs only, so a CR or line feed is not trimmed, and makes text
// fit to quote in a message.
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string Quoted(std::string_view text) {
    constexpr std::size_t Shown = 40;
    std::string quoted = "\"";
    for (char c : text.substr(0, Shown)) {
        const unsigned char byte = static_cast<unsigned char>(c);
        // The quote and backslash are escaped too, so the closing quote stays unmistakable; a tab
        // comes out as \x09.
        if (byte < 0x20 || byte > 0x7E || c == '"' || c == '\\') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            quoted += escaped;
        } else {
            quoted += c;
        }
    }
    // Exactly 40 bytes end with a plain quote; 41 show 40 and the dots.
    quoted += text.size() > Shown ? "...\"" : "\"";
    return quoted;
}
