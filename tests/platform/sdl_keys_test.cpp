// Tests of the window's keys: SDL key-down and text events become BIOS codes, each press once.
#include "platform/backend/sdl/private/sdl_keymap.h"
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

// Runs a KeyTranslator through three tables of cases: key-downs alone, text alone, and presses in
// which both arrive in order. The split matters because a key-down that already sent a code makes
// the translator drop the text that follows it, and just the third suite puts the two together.
// Each test makes its own translator, so no such memory passes from case to case. Small helpers
// build the SDL keys and the expected entries, and failures print an entry as "(0, 72)" or "(13)".
// This printer stays outside the unnamed namespace because GoogleTest finds it by
// argument-dependent lookup, through KeyEntry's own namespace.
void PrintTo(const KeyEntry& entry, std::ostream* out) {
    *out << (entry.extended ? "(0, " : "(") << int{entry.code} << ")";
}

namespace {

// An entry of one code. The flag is part of the value: Chr(72) is a capital H, while Ext(72) is
// the Up arrow.
KeyEntry Chr(std::uint8_t code) {
    return {false, code};
}
// An entry for a key without a character, told apart by its scan code; it prints with a leading 0.
KeyEntry Ext(std::uint8_t scan) {
    return {true, scan};
}

// Takes the scan code and the key code apart, for keys whose key code is a character: Delete's is
// 127, not one made from its scan code. The modifiers travel inside the key, so a case needs no
// real keyboard state. The last field, which SDL leaves unused, is 0.
SDL_Keysym Key(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    return SDL_Keysym{scancode, sym, mod, 0};
}

// A key whose SDL key code is its scan code's own (every key without a character).
SDL_Keysym Plain(SDL_Scancode scancode, Uint16 mod = KMOD_NONE) {
    // SDL's macro sets bit 30 on the scan code, so the result can't equal the key code of a
    // character.
    return Key(scancode, SDL_SCANCODE_TO_KEYCODE(scancode), mod);
}

// Takes 'a' to 'z' in lower case only. The key code stays lower case under Shift too, as SDL
// reports it; Shift shows in the modifiers alone.
SDL_Keysym Letter(char letter, Uint16 mod = KMOD_NONE) {
    // SDL numbers the letters' scan codes in a row from A, so 'c' gives SDL_SCANCODE_A + 2, which
    // is C.
    return Key(static_cast<SDL_Scancode>(SDL_SCANCODE_A + (letter - 'a')), letter, mod);
}

// Names each case of a table after its name field.
template <typename Case> std::string CaseName(const testing::TestParamInfo<Case>& tested) {
    // GoogleTest accepts only letters, digits and underscores here, and each name must be unique
    // within its table.
    return tested.param.name;
}

struct KeyDownCase {
    const char* name;
    SDL_Keysym key;
    // Empty when the key-down itself sends nothing, whether the key is ignored or its character is
    // left to the text event.
    std::vector<KeyEntry> codes;
};

class KeyDownCodes : public testing::TestWithParam<KeyDownCase> {};

TEST_P(KeyDownCodes, GiveTheBiosCodes) {
    KeyTranslator translator;
    EXPECT_EQ(translator.KeyDown(GetParam().key, KeyUse::Menus), GetParam().codes);
}

// Function keys count up from a base for each modifier: F1 to F10 are 59 to 68, with F1 at 84
// under Shift and 94 under Ctrl, and F10 at 113 under Alt. Ctrl with a letter gives its place in
// the alphabet, so Q is 17 whatever Caps Lock says. With Ctrl and Alt both down, F10 takes its Alt
// code but a letter sends nothing. Num Lock matters to the keypad alone, so the separate Up arrow
// stays 72 with it on.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyDownCodes,
    testing::Values(
        KeyDownCase{"Enter", Key(SDL_SCANCODE_RETURN, SDLK_RETURN), {Chr(13)}},
        KeyDownCase{"KeypadEnter", Plain(SDL_SCANCODE_KP_ENTER), {Chr(13)}},
        KeyDownCase{"Esc", Key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), {Chr(27)}},
        KeyDownCase{"Backspace", Key(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE), {Chr(8)}},
        KeyDownCase{"Tab", Key(SDL_SCANCODE_TAB, SDLK_TAB), {Chr(9)}},
        KeyDownCase{"ShiftTab", Key(SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT), {Ext(15)}},
        KeyDownCase{"Up", Plain(SDL_SCANCODE_UP), {Ext(72)}},
        KeyDownCase{"Down", Plain(SDL_SCANCODE_DOWN), {Ext(80)}},
        KeyDownCase{"Left", Plain(SDL_SCANCODE_LEFT), {Ext(75)}},
        KeyDownCase{"Right", Plain(SDL_SCANCODE_RIGHT), {Ext(77)}},
        KeyDownCase{"PgUp", Plain(SDL_SCANCODE_PAGEUP), {Ext(73)}},
        KeyDownCase{"PgDn", Plain(SDL_SCANCODE_PAGEDOWN), {Ext(81)}},
        KeyDownCase{"Home", Plain(SDL_SCANCODE_HOME), {Ext(71)}},
        KeyDownCase{"End", Plain(SDL_SCANCODE_END), {Ext(79)}},
        KeyDownCase{"Ins", Plain(SDL_SCANCODE_INSERT), {Ext(82)}},
        KeyDownCase{"Del", Key(SDL_SCANCODE_DELETE, SDLK_DELETE), {Ext(83)}},
        KeyDownCase{"ShiftUpIsUp", Plain(SDL_SCANCODE_UP, KMOD_RSHIFT), {Ext(72)}},
        KeyDownCase{"UpWithNumLockIsUp", Plain(SDL_SCANCODE_UP, KMOD_NUM), {Ext(72)}},
        KeyDownCase{"F1", Plain(SDL_SCANCODE_F1), {Ext(59)}},
        KeyDownCase{"F10", Plain(SDL_SCANCODE_F10), {Ext(68)}},
        KeyDownCase{"ShiftF1", Plain(SDL_SCANCODE_F1, KMOD_LSHIFT), {Ext(84)}},
        KeyDownCase{"CtrlF1", Plain(SDL_SCANCODE_F1, KMOD_LCTRL), {Ext(94)}},
        KeyDownCase{"AltF10", Plain(SDL_SCANCODE_F10, KMOD_LALT), {Ext(113)}},
        KeyDownCase{"RightAltF10", Plain(SDL_SCANCODE_F10, KMOD_RALT), {Ext(113)}},
        KeyDownCase{
            "CtrlAltF10TakesAlt", Plain(SDL_SCANCODE_F10, KMOD_LALT | KMOD_LCTRL), {Ext(113)}},
        KeyDownCase{"CtrlPgUp", Plain(SDL_SCANCODE_PAGEUP, KMOD_LCTRL), {Ext(132)}},
        KeyDownCase{"RightCtrlPgUp", Plain(SDL_SCANCODE_PAGEUP, KMOD_RCTRL), {Ext(132)}},
        KeyDownCase{"CtrlPgDn", Plain(SDL_SCANCODE_PAGEDOWN, KMOD_LCTRL), {Ext(118)}},
        KeyDownCase{"CtrlLeft", Plain(SDL_SCANCODE_LEFT, KMOD_LCTRL), {Ext(115)}},
        KeyDownCase{"CtrlHome", Plain(SDL_SCANCODE_HOME, KMOD_LCTRL), {Ext(119)}},
        KeyDownCase{"CtrlUpGivesNothing", Plain(SDL_SCANCODE_UP, KMOD_LCTRL), {}},
        KeyDownCase{"AltDownGivesNothing", Plain(SDL_SCANCODE_DOWN, KMOD_LALT), {}},
        KeyDownCase{"CtrlA", Letter('a', KMOD_LCTRL), {Chr(1)}},
        KeyDownCase{"CtrlShiftZ", Letter('z', KMOD_RCTRL | KMOD_LSHIFT), {Chr(26)}},
        KeyDownCase{"CtrlQWithCapsLock", Letter('q', KMOD_LCTRL | KMOD_CAPS), {Chr(17)}},
        KeyDownCase{"CtrlAltAGivesNothing", Letter('a', KMOD_LCTRL | KMOD_LALT), {}},
        KeyDownCase{"CtrlSpace", Key(SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_LCTRL), {Chr(32)}},
        // Characters come from text input, not from their key-down.
        KeyDownCase{"LetterLeavesItToText", Letter('a'), {}},
        KeyDownCase{"ShiftLetterLeavesItToText", Letter('h', KMOD_LSHIFT), {}},
        KeyDownCase{"SpaceLeavesItToText", Key(SDL_SCANCODE_SPACE, SDLK_SPACE), {}},
        KeyDownCase{"KeypadPlusLeavesItToText", Plain(SDL_SCANCODE_KP_PLUS), {}},
        KeyDownCase{"ShiftAloneGivesNothing", Plain(SDL_SCANCODE_LSHIFT, KMOD_LSHIFT), {}},
        KeyDownCase{"F11GivesNothing", Plain(SDL_SCANCODE_F11), {}},
        KeyDownCase{"F12GivesNothing", Plain(SDL_SCANCODE_F12), {}},
        // The keypad: navigation unless Num Lock is on and Shift up.
        KeyDownCase{"KeypadHome", Plain(SDL_SCANCODE_KP_7), {Ext(71)}},
        KeyDownCase{"KeypadUp", Plain(SDL_SCANCODE_KP_8), {Ext(72)}},
        KeyDownCase{"KeypadPgUp", Plain(SDL_SCANCODE_KP_9), {Ext(73)}},
        KeyDownCase{"KeypadLeft", Plain(SDL_SCANCODE_KP_4), {Ext(75)}},
        KeyDownCase{"KeypadRight", Plain(SDL_SCANCODE_KP_6), {Ext(77)}},
        KeyDownCase{"KeypadEnd", Plain(SDL_SCANCODE_KP_1), {Ext(79)}},
        KeyDownCase{"KeypadDown", Plain(SDL_SCANCODE_KP_2), {Ext(80)}},
        KeyDownCase{"KeypadPgDn", Plain(SDL_SCANCODE_KP_3), {Ext(81)}},
        KeyDownCase{"KeypadIns", Plain(SDL_SCANCODE_KP_0), {Ext(82)}},
        KeyDownCase{"KeypadDel", Plain(SDL_SCANCODE_KP_PERIOD), {Ext(83)}},
        KeyDownCase{"KeypadCentreGivesNothing", Plain(SDL_SCANCODE_KP_5), {}},
        KeyDownCase{"KeypadCtrlPgUp", Plain(SDL_SCANCODE_KP_9, KMOD_LCTRL), {Ext(132)}},
        KeyDownCase{"KeypadDigitLeavesItToText", Plain(SDL_SCANCODE_KP_7, KMOD_NUM), {}},
        KeyDownCase{
            "KeypadShiftWithNumLock", Plain(SDL_SCANCODE_KP_7, KMOD_NUM | KMOD_LSHIFT), {Ext(71)}},
        KeyDownCase{"KeypadShiftWithoutNumLock", Plain(SDL_SCANCODE_KP_2, KMOD_LSHIFT), {Ext(80)}}),
    CaseName<KeyDownCase>);

struct TextCase {
    const char* name;
    // Raw bytes, which may hold several characters or broken sequences.
    std::string utf8;
    std::vector<KeyEntry> codes;
};

class TextCodes : public testing::TestWithParam<TextCase> {};

// No key-down comes first, so what is dropped here is dropped for its bytes alone.
TEST_P(TextCodes, GiveOneByteCharacters) {
    KeyTranslator translator;
    EXPECT_EQ(translator.Text(GetParam().utf8), GetParam().codes);
}

// Codes 32 to 126 and 160 to 255 pass, the control codes between and below them don't. C3 A9
// decodes to 3 * 64 + 41 = 233, and C2 85 to 133, a control code. Longer sequences are skipped
// whole and their neighbours kept. C1 81 would decode to 65, but an overlong form isn't accepted
// as "A". The literal before "b" is split because a hex escape would otherwise swallow the b as
// another digit.
INSTANTIATE_TEST_SUITE_P(
    Text, TextCodes,
    testing::Values(TextCase{"Letter", "a", {Chr('a')}}, TextCase{"Capital", "H", {Chr(72)}},
                    TextCase{"Space", " ", {Chr(32)}}, TextCase{"Tilde", "~", {Chr(126)}},
                    TextCase{"Hash", "#", {Chr('#')}},
                    TextCase{"Several", "q7+", {Chr('q'), Chr('7'), Chr('+')}},
                    TextCase{"EAcute", "\xC3\xA9", {Chr(233)}},
                    TextCase{"NoBreakSpace", "\xC2\xA0", {Chr(160)}},
                    TextCase{"YDiaeresis", "\xC3\xBF", {Chr(255)}},
                    TextCase{"ControlCharacter", "\x01", {}}, TextCase{"Delete", "\x7F", {}},
                    TextCase{"Latin1Control", "\xC2\x85", {}},
                    TextCase{"EuroSign", "\xE2\x82\xAC", {}},
                    TextCase{"BeyondTheBasicPlane", "\xF0\x9F\x98\x80", {}},
                    TextCase{"SkippedCharacterKeepsNeighbours",
                             "a\xE2\x82\xAC"
                             "b",
                             {Chr('a'), Chr('b')}},
                    TextCase{"LoneContinuationByte", "\xA9x", {Chr('x')}},
                    TextCase{"CutOffLatin1", "\xC3", {}},
                    TextCase{"OverlongAscii", "\xC1\x81z", {Chr('z')}}),
    CaseName<TextCase>);

// What one key press, or a few in a row, sends: key-downs and the text the system adds.
using Event = std::variant<SDL_Keysym, std::string>;

struct PressCase {
    const char* name;
    // In order of arrival. A bare literal such as "a" becomes the string alternative.
    std::vector<Event> events;
    // The codes of all events joined, without a mark of which event sent which.
    std::vector<KeyEntry> codes;
};

class KeyPresses : public testing::TestWithParam<PressCase> {};

TEST_P(KeyPresses, ArriveOnceEach) {
    // One translator for the whole sequence, since what a text event gives depends on the key-down
    // before it.
    KeyTranslator translator;
    std::vector<KeyEntry> codes;
    for (const Event& event : GetParam().events) {
        const std::vector<KeyEntry> given =
            std::holds_alternative<SDL_Keysym>(event)
                ? translator.KeyDown(std::get<SDL_Keysym>(event), KeyUse::Menus)
                : translator.Text(std::get<std::string>(event));
        // Joining the results shows a press counted twice as an extra code. That a plain letter's
        // code comes from its text, not its key-down, is settled by the key-down table.
        codes.insert(codes.end(), given.begin(), given.end());
    }
    EXPECT_EQ(codes, GetParam().codes);
}

// Ctrl+A followed by "a" and "x" gives 1, then nothing, then x: one key-down drops one text. Down
// sends 80 and no text follows it, so the S key-down after it must end the drop, or "s" would be
// lost. Held keys arrive as repeated pairs, and each Ctrl+C pair gives one 3.
INSTANTIATE_TEST_SUITE_P(
    Presses, KeyPresses,
    testing::Values(
        PressCase{"LetterFromItsText", {Letter('a'), "a"}, {Chr('a')}},
        PressCase{"CtrlLetterDropsText", {Letter('a', KMOD_LCTRL), "a"}, {Chr(1)}},
        PressCase{"EnterDropsText", {Key(SDL_SCANCODE_RETURN, SDLK_RETURN), "\r"}, {Chr(13)}},
        PressCase{"CtrlSpaceDropsText",
                  {Key(SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_LCTRL), " "},
                  {Chr(32)}},
        PressCase{"ShiftKeypadDropsDigit",
                  {Plain(SDL_SCANCODE_KP_7, KMOD_NUM | KMOD_LSHIFT), "7"},
                  {Ext(71)}},
        PressCase{"KeypadDigitFromItsText", {Plain(SDL_SCANCODE_KP_7, KMOD_NUM), "7"}, {Chr('7')}},
        PressCase{"RepeatedCtrlLetter",
                  {Letter('c', KMOD_LCTRL), "c", Letter('c', KMOD_LCTRL), "c"},
                  {Chr(3), Chr(3)}},
        PressCase{"RepeatedLetter", {Letter('p'), "p", Letter('p'), "p"}, {Chr('p'), Chr('p')}},
        // A dropped text belongs to its own press only: the next press types as usual.
        PressCase{"TextAfterACodedKey",
                  {Plain(SDL_SCANCODE_DOWN), Letter('s'), "s"},
                  {Ext(80), Chr('s')}},
        PressCase{"TextAfterADroppedText", {Letter('a', KMOD_LCTRL), "a", "x"}, {Chr(1), Chr('x')}},
        PressCase{"ArrowsInARow",
                  {Plain(SDL_SCANCODE_LEFT), Plain(SDL_SCANCODE_LEFT), Plain(SDL_SCANCODE_UP)},
                  {Ext(75), Ext(75), Ext(72)}},
        PressCase{"ModifierThenShiftedLetter",
                  {Plain(SDL_SCANCODE_LSHIFT, KMOD_LSHIFT), Letter('m', KMOD_LSHIFT), "M"},
                  {Chr('M')}}),
    CaseName<PressCase>);

} // namespace
