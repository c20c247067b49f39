// Tests of the web page's keys: the browser's key-down events become BIOS codes, and the keys
// that are not the game's are left to the browser.
#include "platform/backend/web/web_keymap.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// One row of the key table: the event handed to WebKeyCodes and the bytes expected back. Empty
// codes mean the key yields nothing. A code that starts with 0 takes two bytes, such as {0, 72}
// for the up arrow, and both have to match.
struct WebKeyCase {
    // Becomes the last part of the test's name, so it has to be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    WebKeyDown key;
    std::vector<std::uint8_t> codes;
};

WebKeyDown Plain(std::string_view key) {
    return {.key = key};
}
// Sets the flag but leaves the key text alone, so a case passes the text as already shifted: "Q",
// not "q".
WebKeyDown Shift(std::string_view key) {
    return {.key = key, .shift = true};
}
WebKeyDown Ctrl(std::string_view key) {
    return {.key = key, .ctrl = true};
}
WebKeyDown Alt(std::string_view key) {
    return {.key = key, .alt = true};
}

class WebKeys : public testing::TestWithParam<WebKeyCase> {};

TEST_P(WebKeys, AreTheBiosCodesOrNone) {
    EXPECT_EQ(WebKeyCodes(GetParam().key), GetParam().codes);
}

// Function keys count up from a base that the modifier picks: plain F1 is 59, so F10 is 59 + 9 =
// 68, while F1 moves to 84 with Shift and 94 with Ctrl. Text arrives as UTF-8: the bytes C3 A9 are
// U+00E9 and fit in one byte, E2 82 AC is U+20AC and does not. Ctrl and Alt together still type a
// character, though either one alone with a letter gives no code.
INSTANTIATE_TEST_SUITE_P(
    Keys, WebKeys,
    testing::Values(
        WebKeyCase{"Enter", Plain("Enter"), {13}}, WebKeyCase{"Esc", Plain("Escape"), {27}},
        WebKeyCase{"Backspace", Plain("Backspace"), {8}}, WebKeyCase{"Tab", Plain("Tab"), {9}},
        WebKeyCase{"ShiftTab", Shift("Tab"), {0, 15}}, WebKeyCase{"Space", Plain(" "), {32}},
        WebKeyCase{"Letter", Plain("q"), {'q'}}, WebKeyCase{"ShiftedLetter", Shift("Q"), {'Q'}},
        WebKeyCase{"Digit", Plain("7"), {'7'}},
        // The character as the layout typed it, Latin-1 kept, anything else dropped.
        WebKeyCase{"Latin1", Plain("\xC3\xA9"), {0xE9}},
        WebKeyCase{"BeyondLatin1", Plain("\xE2\x82\xAC"), {}},
        WebKeyCase{"AltGrAsCtrlAlt", {.key = "@", .ctrl = true, .alt = true}, {'@'}},
        WebKeyCase{"Up", Plain("ArrowUp"), {0, 72}},
        WebKeyCase{"Down", Plain("ArrowDown"), {0, 80}},
        WebKeyCase{"Left", Plain("ArrowLeft"), {0, 75}},
        WebKeyCase{"Right", Plain("ArrowRight"), {0, 77}},
        WebKeyCase{"PgDn", Plain("PageDown"), {0, 81}}, WebKeyCase{"Home", Plain("Home"), {0, 71}},
        WebKeyCase{"Del", Plain("Delete"), {0, 83}},
        WebKeyCase{"CtrlPgUp", Ctrl("PageUp"), {0, 132}},
        WebKeyCase{"CtrlLeft", Ctrl("ArrowLeft"), {0, 115}},
        WebKeyCase{"CtrlUpHasNoCode", Ctrl("ArrowUp"), {}},
        WebKeyCase{"AltArrowHasNoCode", Alt("ArrowLeft"), {}},
        WebKeyCase{"F1", Plain("F1"), {0, 59}}, WebKeyCase{"F10", Plain("F10"), {0, 68}},
        WebKeyCase{"ShiftF1", Shift("F1"), {0, 84}}, WebKeyCase{"CtrlF1", Ctrl("F1"), {0, 94}},
        WebKeyCase{"AltF10", Alt("F10"), {0, 113}},
        // The page's own and the browser's: full screen, developer tools, shortcuts.
        WebKeyCase{"F11IsThePages", Plain("F11"), {}},
        WebKeyCase{"F12IsTheBrowsers", Plain("F12"), {}},
        WebKeyCase{"CtrlLetterIsTheBrowsers", Ctrl("r"), {}},
        WebKeyCase{"AltLetterIsTheBrowsers", Alt("f"), {}},
        WebKeyCase{"SystemKeyIsTheDesktops", {.key = "ArrowLeft", .meta = true}, {}},
        WebKeyCase{"DeadKey", Plain("Dead"), {}}, WebKeyCase{"ShiftAlone", Plain("Shift"), {}},
        WebKeyCase{"Unidentified", Plain("Unidentified"), {}}),
    [](const testing::TestParamInfo<WebKeyCase>& tested) { return tested.param.name; });

} // namespace
