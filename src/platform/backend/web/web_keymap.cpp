// The BIOS codes of the browser's key-down events, as the page's keyboard gives them.
#include "platform/backend/web/web_keymap.h"
#include "platform/keyboard.h"
#include <array>

namespace {

struct NavigationKey {
    std::string_view name;
    std::uint8_t scan;
    std::uint8_t ctrlScan; // 0: none
};

// The browser names a keypad key by what it does, so Num Lock is already taken into account.
constexpr std::array<NavigationKey, 10> NavigationKeys{{
    {"Home", ScanHome, 119},
    {"ArrowUp", ScanUp, 0},
    {"PageUp", ScanPgUp, ScanCtrlPgUp},
    {"ArrowLeft", ScanLeft, 115},
    {"ArrowRight", ScanRight, 116},
    {"End", ScanEnd, 117},
    {"ArrowDown", ScanDown, 0},
    {"PageDown", ScanPgDn, 118},
    {"Insert", ScanIns, 0},
    {"Delete", ScanDel, 0},
}};

// First scan code of F1..F10 alone and with Shift, Ctrl or Alt; Alt+F10 is 104 + 9 = 113.
constexpr std::uint8_t FunctionScan = ScanF1;
constexpr std::uint8_t ShiftFunctionScan = 84;
constexpr std::uint8_t CtrlFunctionScan = 94;
constexpr std::uint8_t AltFunctionScan = 104;
constexpr std::uint8_t ShiftTabScan = 15;

std::vector<std::uint8_t> Extended(std::uint8_t scan) {
    return {0, scan};
}

std::vector<std::uint8_t> NavigationCodes(const NavigationKey& key, const WebKeyDown& down) {
    // The BIOS has codes for a few Ctrl navigation keys and for no Alt one.
    if (down.alt || down.meta) {
        return {};
    }
    if (down.ctrl) {
        return key.ctrlScan != 0 ? Extended(key.ctrlScan) : std::vector<std::uint8_t>{};
    }
    return Extended(key.scan);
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
    for (const NavigationKey& navigation : NavigationKeys) {
        if (down.key == navigation.name) {
            return NavigationCodes(navigation, down);
        }
    }
    if (const int function = FunctionNumber(down.key); function != 0 && !down.meta) {
        const std::uint8_t first = down.alt     ? AltFunctionScan
                                   : down.ctrl  ? CtrlFunctionScan
                                   : down.shift ? ShiftFunctionScan
                                                : FunctionScan;
        return Extended(static_cast<std::uint8_t>(first + function - 1));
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
    if (down.key == "Enter") {
        return {13};
    }
    if (down.key == "Escape") {
        return {27};
    }
    if (down.key == "Backspace") {
        return {8};
    }
    if (down.key == "Tab") {
        return down.shift ? Extended(ShiftTabScan) : std::vector<std::uint8_t>{9};
    }
    if (IsTypable(point)) {
        return {static_cast<std::uint8_t>(point)};
    }
    return {};
}
