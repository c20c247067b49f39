// Tests of the player's own keys and the gamepad: their config settings, the codes a bound key
// gives, and the repeat of a held pad direction.
#include "app/window/config.h"
#include "platform/backend/sdl/private/sdl_keymap.h"
#include "platform/backend/sdl/private/sdl_pad_repeat.h"
#include <gtest/gtest.h>
#include <ostream>

// Config text goes through ParseConfig, and the bindings, pad map, repeat pace and problems that
// come out are compared with what the text asked for. Bindings of that kind are then handed to a
// KeyTranslator, which turns a press and the text typed for it into key codes. PadRepeat is tested
// apart from both: it is told of presses, releases and looks with made-up moments, so the timing
// is exact and no test waits.
void PrintTo(const ConfigProblem& problem, std::ostream* out);
void PrintTo(const KeyEntry& entry, std::ostream* out);
void PrintTo(const KeyBinding& binding, std::ostream* out) {
    *out << SDL_GetKeyName(binding.key) << " as key_" << GameKeyNames[binding.gameKey].name;
}

namespace {

using namespace std::chrono_literals;

template <typename Case> std::string CaseName(const testing::TestParamInfo<Case>& tested) {
    return tested.param.name;
}

struct BindingCase {
    const char* name;
    std::string text;
    std::vector<KeyBinding> keys;
    // Each problem carries its line number, counted from 1, and the full message.
    std::vector<ConfigProblem> problems;
};

class KeySettings : public testing::TestWithParam<BindingCase> {};

// Both lists are compared in order: bindings as the text names them, problems by line and then by
// place within the line.
TEST_P(KeySettings, BindTheNamedKeysAndReportEachOneLeftOut) {
    const ConfigReading reading = ParseConfig(GetParam().text);
    EXPECT_EQ(reading.settings.input.keys, GetParam().keys);
    EXPECT_EQ(reading.problems, GetParam().problems);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, KeySettings,
    testing::Values(
        BindingCase{"SdlNamesInAnyLetterCase",
                    "key_rotate = w, KEYPAD +\nkey_drop = left shift\nkey_quit =\n",
                    {{SDLK_w, KeyRotate}, {SDLK_KP_PLUS, KeyRotate}, {SDLK_LSHIFT, KeyDrop}},
                    {}},
        BindingCase{"AGameKeysOwnKeysChangeNothing",
                    "key_rotate = Up, W\nkey_enter = Keypad Enter\n",
                    {{SDLK_w, KeyRotate}},
                    {}},
        BindingCase{"AKeyBoundTwiceKeepsTheFirst",
                    "key_rotate = W\nvolume = 5\nkey_drop = Tab, W\nkey_drop = tab\n",
                    {{SDLK_w, KeyRotate}, {SDLK_TAB, KeyDrop}},
                    {{3, "key_drop: W is already bound to key_rotate; left out"},
                     {4, "key_drop: Tab is already bound to key_drop; left out"}}},
        BindingCase{"AnotherGameKeysOwnKeyIsLeftOut",
                    "key_rotate = P, Down, E\n",
                    {{SDLK_e, KeyRotate}},
                    {{1, "key_rotate: P is already key_pause's own key; left out"},
                     {1, "key_rotate: Down is already key_down's own key; left out"}}},
        BindingCase{"TheWindowsKeysAreLeftOut",
                    "key_drop = F11, F10\n",
                    {{SDLK_F10, KeyDrop}},
                    {{1, "key_drop: F11 belongs to the window; left out"}}},
        BindingCase{
            "UnknownNamesAmongGoodOnes",
            "key_left = Larrow,, J\nkey_sideways = K\n",
            {{SDLK_j, KeyLeft}},
            {{1, "key_left: no key is named \"Larrow\" (SDL's key names: Up, W, Keypad "
                 "8, ...)"},
             {1, "key_left: no key is named \"\" (SDL's key names: Up, W, Keypad 8, "
                 "...)"},
             {2, "unknown setting \"key_sideways\" (the settings are scale, fullscreen, "
                 "scaling, volume, intro, sound, slow_machine, panel_colour, pause_on_focus_loss "
                 "and those of the keys and the gamepad)"}}}),
    CaseName<BindingCase>);

TEST(PadSettings, ChangeTheControlsInARoundAndElsewhereAndTheRepeat) {
    const ConfigReading reading =
        ParseConfig("pad_a = drop\npad_b = none\npad_menu_start = enter\npad_repeat_delay = 250\n"
                    "pad_repeat_rate = 0\n");
    EXPECT_TRUE(reading.problems.empty());
    // Starting from the defaults and changing three entries also proves that the rest stays put:
    // pad_a changes the control in a round and leaves its use in the menus alone.
    PadMap expected = DefaultPadMap();
    expected.round[PadA] = KeyDrop;
    expected.round[PadB].reset();
    expected.menus[PadStart] = KeyEnter;
    EXPECT_EQ(reading.settings.input.pad, expected);
    // A rate of 0 is a valid setting; it turns the repeat off.
    EXPECT_EQ(reading.settings.input.padRepeat, (RepeatPace{250ms, 0}));
}

// The numbers lie one outside their ranges, 49 below 50 and 51 above 50. "Rotate" fails for its
// capital letter, as these names, unlike the key names, must match in case.
TEST(PadSettings, ThatDoNotReadKeepTheirDefaults) {
    const ConfigReading reading = ParseConfig(
        "pad_a = key_drop\npad_menu_x = Rotate\npad_repeat_delay = 49\npad_repeat_rate = 51\n");
    EXPECT_EQ(reading.settings.input, InputSettings{});
    EXPECT_EQ(reading.problems,
              (std::vector<ConfigProblem>{
                  {1, "pad_a must be none or a key_ name without key_ (rotate, drop, enter, ...), "
                      "not \"key_drop\""},
                  {2, "pad_menu_x must be none or a key_ name without key_ (rotate, drop, enter, "
                      "...), not \"Rotate\""},
                  {3, "pad_repeat_delay must be a whole number of milliseconds from 50 to 5000"},
                  {4, "pad_repeat_rate must be a whole number of repeats a second from 0 to 50"}}));
}

// The written file names every key and pad setting, each key after a comment with its default.
TEST(DefaultConfigText, NamesEveryKeyAndPadSetting) {
    const std::string text = DefaultConfigText();
    for (const GameKeyName& key : GameKeyNames) {
        // The newline before the comment and the one between it and the setting tie the two
        // together as neighbouring lines, and the one at the end requires an empty value.
        EXPECT_NE(text.find(std::string("\n# ") + key.what + ". Default: " + key.defaultKeys +
                            ".\nkey_" + key.name + " =\n"),
                  std::string::npos)
            << key.name;
    }
    for (const char* control : PadControlNames) {
        // Only the name and the equals sign are looked for, so the default value may change
        // without failing here.
        EXPECT_NE(text.find(std::string("\npad_") + control + " = "), std::string::npos);
        EXPECT_NE(text.find(std::string("\npad_menu_") + control + " = "), std::string::npos);
    }
}

// The scancode is looked up from the key code so that the two agree; the closing 0 fills SDL's
// unused field.
SDL_Keysym Key(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    return SDL_Keysym{SDL_GetScancodeFromKey(sym), sym, mod, 0};
}

struct BoundPressCase {
    const char* name;
    KeyUse use;
    Uint16 mod;
    const char* text; // what the system types for the press
    // The first code is expected for W, the last for Tab.
    std::vector<KeyEntry> codes;
};

class BoundKeys : public testing::TestWithParam<BoundPressCase> {};

// W is bound to key_rotate, Tab to key_drop.
TEST_P(BoundKeys, GiveTheirCodeUnlessTextIsTyped) {
    KeyTranslator translator;
    translator.Bind({{SDLK_w, KeyRotate}, {SDLK_TAB, KeyDrop}});
    for (SDL_Keycode sym : {SDLK_w, SDLK_TAB}) {
        std::vector<KeyEntry> codes = translator.KeyDown(Key(sym, GetParam().mod), GetParam().use);
        // Only W types something; Tab is followed by an empty text.
        const std::vector<KeyEntry> typed = translator.Text(sym == SDLK_w ? GetParam().text : "");
        // Codes from the press and from the text are joined, so each key must yield exactly one in
        // total. A bound W that also let its letter through would give two.
        codes.insert(codes.end(), typed.begin(), typed.end());
        const std::vector<KeyEntry> expected = sym == SDLK_w
                                                   ? std::vector<KeyEntry>{GetParam().codes.front()}
                                                   : std::vector<KeyEntry>{GetParam().codes.back()};
        EXPECT_EQ(codes, expected) << SDL_GetKeyName(sym);
    }
}

// In rounds and menus the binding wins and the typed letter is dropped. While typing, W gives its
// letter and Tab its control code 9. With Ctrl held the binding is passed over as well, and W
// gives 23, its place in the alphabet.
INSTANTIATE_TEST_SUITE_P(
    Uses, BoundKeys,
    testing::Values(
        BoundPressCase{"InARound", KeyUse::Round, KMOD_NONE, "w", {{true, 72}, {true, 81}}},
        BoundPressCase{
            "InMenusWithShift", KeyUse::Menus, KMOD_LSHIFT, "W", {{true, 72}, {true, 81}}},
        BoundPressCase{"WhileTyping", KeyUse::Typing, KMOD_NONE, "w", {{false, 'w'}, {false, 9}}},
        BoundPressCase{"WithCtrl", KeyUse::Round, KMOD_LCTRL, "", {{false, 23}, {false, 9}}}),
    CaseName<BoundPressCase>);

using Clock = PadRepeat::Clock;
// Set off from the clock's epoch, so that no moment used here equals a default time point.
const Clock::time_point T0 = Clock::time_point() + 100s;

// Repeats due between two looks, as the backend would see them looking at these moments.
std::vector<int> DueAt(PadRepeat& repeat, const std::vector<std::chrono::milliseconds>& looks) {
    std::vector<int> due;
    for (auto look : looks) {
        // Taking the repeats uses them up, so each number counts only those since the look before.
        due.push_back(repeat.TakeDue(T0 + look));
    }
    return due;
}

// Repeat n after the first is due at 500 + n * 1000 / 11 ms. The next after 500 comes at 590.9,
// hence none at 590 and one at 591. The eleventh falls on 1500 exactly, which makes ten since 591;
// steps rounded to 91 ms would end at 1501 and give nine.
TEST(PadRepeat, AHeldDirectionRepeatsAtTheKeyboardsPace) {
    PadRepeat repeat;
    repeat.Press(PadLeft, T0);
    EXPECT_EQ(repeat.NextDue(), T0 + 500ms);
    // 11 a second: 90.9 ms apart, counted from the first repeat so that they do not drift.
    EXPECT_EQ(DueAt(repeat, {499ms, 500ms, 590ms, 591ms, 1500ms}),
              (std::vector<int>{0, 1, 0, 1, 10}));
    EXPECT_EQ(repeat.Held(), PadLeft);
    repeat.Release(PadLeft);
    EXPECT_EQ(repeat.TakeDue(T0 + 10s), 0);
    // With nothing held, the next due moment is the farthest the clock can express.
    EXPECT_EQ(repeat.NextDue(), Clock::time_point::max());
}

TEST(PadRepeat, TheLastDirectionPressedTakesOverAndButtonsDoNotRepeat) {
    PadRepeat repeat;
    repeat.Press(PadLeft, T0);
    // The delay starts again with the new direction: 300 + 500 gives 800, where PadLeft would have
    // been due at 500.
    repeat.Press(PadDown, T0 + 300ms);
    repeat.Release(PadLeft); // the one that no longer repeats
    EXPECT_EQ(DueAt(repeat, {799ms, 800ms}), (std::vector<int>{0, 1}));
    EXPECT_EQ(repeat.Held(), PadDown);
    // The button ends the repeat of PadDown, although that was never released.
    repeat.Press(PadA, T0 + 900ms);
    EXPECT_EQ(repeat.TakeDue(T0 + 10s), 0);
}

TEST(PadRepeat, FollowsThePaceItIsGiven) {
    PadRepeat repeat;
    repeat.SetPace({250ms, 4});
    repeat.Press(PadRight, T0);
    // Four a second are 250 ms apart, so repeats fall at 250, 500, 750 and 1000, and the last look
    // takes two.
    EXPECT_EQ(DueAt(repeat, {250ms, 499ms, 500ms, 1000ms}), (std::vector<int>{1, 0, 1, 2}));
    repeat.SetPace({250ms, 0});
    repeat.Press(PadRight, T0 + 2s);
    // At rate 0 even the first repeat after the delay is left out.
    EXPECT_EQ(repeat.TakeDue(T0 + 10s), 0);
}

} // namespace
