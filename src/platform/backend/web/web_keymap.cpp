// The BIOS codes of the browser's key-down events, as the page's keyboard gives them.
#include "platform/backend/web/web_keymap.h"
#include "platform/keyboard.h"
#include <array>

namespace {

struct NavigationName {
    std::string_view name;
    NavigationKey key;
};

// The browser names a keypad key by what it does, so Num Lock is already taken into account.
constexpr std::array<NavigationName, 10> NavigationKeys{{
    {"Home", NavigationKey::Home},
    {"ArrowUp", NavigationKey::Up},
    {"PageUp", NavigationKey::PgUp},
    {"ArrowLeft", NavigationKey::Left},
    {"ArrowRight", NavigationKey::Right},
    {"End", NavigationKey::End},
    {"ArrowDown", NavigationKey::Down},
    {"PageDown", NavigationKey::PgDn},
    {"Insert", NavigationKey::Ins},
    {"Delete", NavigationKey::Del},
}};

struct NamedCharacter {
    std::string_view name;
    std::uint8_t code;
};

constexpr std::array<NamedCharacter, 3> NamedCharacters{{
    {"Enter", 13},
    {"Escape", 27},
    {"Backspace", 8},
}};

std::vector<std::uint8_t> Extended(std::uint8_t scan) {
    return {0, scan};
}

// None for scan code 0, a key the BIOS has no code of.
std::vector<std::uint8_t> ExtendedIfAny(std::uint8_t scan) {
    return scan != 0 ? Extended(scan) : std::vector<std::uint8_t>{};
}

// F1..F10 as 1..10, 0 for any other name (F11 is the page's full screen).
int FunctionNumber(std::string_view name) {
    constexpr std::array<std::string_view, 10> Names{"F1", "F2", "F3", "F4", "F5",
                                                     "F6", "F7", "F8", "F9", "F10"};
    for (std::size_t i = 0; i < Names.size(); ++i) {
        if (name == Names[i]) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

// The one character a key types, as a code point; 0 when the name is not a single character
// (a named key, or a combining sequence).
unsigned SingleCharacter(std::string_view utf8) {
    if (utf8.size() == 1) {
        return static_cast<unsigned char>(utf8[0]);
    }
    // Latin-1 is the two-byte forms led by C2 and C3.
    const auto lead = utf8.size() == 2 ? static_cast<unsigned char>(utf8[0]) : 0u;
    const auto next = utf8.size() == 2 ? static_cast<unsigned char>(utf8[1]) : 0u;
    if ((lead == 0xC2 || lead == 0xC3) && (next & 0xC0) == 0x80) {
        return ((lead & 0x1Fu) << 6) | (next & 0x3Fu);
    }
    return 0;
}

bool IsTypable(unsigned point) {
    return (point >= 32 && point <= 126) || (point >= 160 && point <= 255);
}

} // namespace

std::vector<std::uint8_t> WebKeyCodes(const WebKeyDown& down) {
    for (const NavigationName& navigation : NavigationKeys) {
        if (down.key == navigation.name) {
            // The system key is taken as Alt: with it a key is the desktop's.
            return ExtendedIfAny(NavigationScan(navigation.key, down.ctrl, down.alt || down.meta));
        }
    }
    if (const int function = FunctionNumber(down.key); function != 0 && !down.meta) {
        return Extended(FunctionKeyScan(function, down.shift, down.ctrl, down.alt));
    }
    const unsigned point = SingleCharacter(down.key);
    // Some systems report AltGr, which types a layout's third character, as Ctrl and Alt.
    const bool altGr = down.ctrl && down.alt && !down.meta;
    if (altGr && IsTypable(point)) {
        return {static_cast<std::uint8_t>(point)};
    }
    // With Ctrl, Alt or the system key a key is the browser's or the desktop's shortcut.
    if (down.ctrl || down.alt || down.meta) {
        return {};
    }
    for (const NamedCharacter& named : NamedCharacters) {
        if (down.key == named.name) {
            return {named.code};
        }
    }
    if (down.key == "Tab") {
        return down.shift ? Extended(ScanShiftTab) : std::vector<std::uint8_t>{9};
    }
    if (IsTypable(point)) {
        return {static_cast<std::uint8_t>(point)};
    }
    return {};
}

std::vector<std::string> WebKeysGiving(const std::vector<std::uint8_t>& codes) {
    std::vector<std::string> names;
    for (const NavigationName& navigation : NavigationKeys) {
        names.emplace_back(navigation.name);
    }
    for (const NamedCharacter& named : NamedCharacters) {
        names.emplace_back(named.name);
    }
    names.emplace_back("Tab");
    for (char typed = ' '; typed <= '~'; ++typed) {
        names.emplace_back(1, typed);
    }
    std::vector<std::string> giving;
    for (const std::string& name : names) {
        if (WebKeyCodes({.key = name}) == codes) {
            giving.push_back(name);
        } else if (WebKeyCodes({.key = name, .ctrl = true}) == codes) {
            giving.push_back("Ctrl+" + name);
        }
    }
    return giving;
}
