// Tests of the window's controls screen without a window: what it lists, and what the keys and
// pad controls pressed there do to the player's keys and pad.
#include "platform/backend/sdl/private/sdl_controls_menu.h"
#include "platform/font.h"
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Drives a ControlsMenu value through PressKey and PressPad and checks what each press leaves
// behind: the answer, the chosen row, whether the menu listens, its message and the settings. The
// same press means different things by state: a menu that listens takes it as a new key or control
// for its row, one that does not takes it as a command such as moving, removing or closing. Tests
// therefore start from a menu put on a row, or brought to listening by Enter, and a new binding
// needs Enter again. Pad results are compared with the whole default map changed in one entry. The
// last tests measure how a list of names is cut to a column's width.
template <typename Case> std::string CaseName(const testing::TestParamInfo<Case>& tested) {
    return tested.param.name;
}

// The game key's id serves as the row number, so this holds only while the rows of the game keys
// stand in the order of their ids. With no keys given, the row has just the game's own.
ControlsMenu OnRow(GameKeyId gameKey, std::vector<KeyBinding> keys = {}) {
    ControlsMenu menu;
    menu.settings.keys = std::move(keys);
    menu.row = gameKey;
    return menu;
}

// Listening is reached by pressing Enter, not by setting the flag, so the menu is in the state a
// player would bring it to. The row must be a game key's: on the window's own row Enter does not
// listen.
ControlsMenu Listening(GameKeyId gameKey, std::vector<KeyBinding> keys = {}) {
    ControlsMenu menu = OnRow(gameKey, std::move(keys));
    EXPECT_EQ(PressKey(menu, SDLK_RETURN), MenuAnswer::Nothing);
    EXPECT_TRUE(menu.listening);
    return menu;
}

TEST(ControlsMenu, AKeyPressedWhileListeningIsAddedAndListed) {
    ControlsMenu menu = Listening(KeyRotate);
    EXPECT_EQ(PressKey(menu, SDLK_w), MenuAnswer::Changed);
    // Only the player's own key is stored. The row lists three, as Up and Keypad 8 are the game's
    // own keys for Turn and come first.
    EXPECT_EQ(menu.settings.keys, (std::vector<KeyBinding>{{SDLK_w, KeyRotate}}));
    EXPECT_FALSE(menu.listening);
    EXPECT_EQ(menu.message, "W added to Turn");
    EXPECT_EQ(RowOf(menu.settings, KeyRotate).keys, "Up, Keypad 8, W");
}

struct ClashCase {
    const char* name;
    SDL_Keycode key;
    std::string message;
};

class ControlsClash : public testing::TestWithParam<ClashCase> {};

// W is already the drop's; every refusal leaves the keys as they were and stops listening.
TEST_P(ControlsClash, IsRefusedInALine) {
    const std::vector<KeyBinding> keys = {{SDLK_w, KeyDrop}};
    ControlsMenu menu = Listening(KeyRotate, keys);
    // A refusal answers Nothing, since no setting changed, though the message and the listening
    // did.
    EXPECT_EQ(PressKey(menu, GetParam().key), MenuAnswer::Nothing);
    EXPECT_EQ(menu.settings.keys, keys);
    EXPECT_EQ(menu.message, GetParam().message);
    EXPECT_FALSE(menu.listening);
}

// One case for each reason to refuse: a key the player gave to another action, another action's
// built-in key, a key of the window, and a built-in key of this very row. Only the first depends
// on the binding set up in the test.
INSTANTIATE_TEST_SUITE_P(
    Keys, ControlsClash,
    testing::Values(ClashCase{"BoundToAnother", SDLK_w, "W is already Drop's key: not added"},
                    ClashCase{"AnothersOwnKey", SDLK_p, "P is Pause's own key: not added"},
                    ClashCase{"TheWindowsKey", SDLK_F12, "F12 belongs to the window: not added"},
                    ClashCase{"ItsOwnKey", SDLK_UP, "Up is already Turn's own key"}),
    [](const auto& tested) { return std::string(tested.param.name); });

// The row's last own key goes first, wherever other rows' keys stand in the list. Of W for Turn, E
// for Drop and Keypad 5 for Turn, Delete takes Keypad 5, Backspace then takes W, and E stays
// throughout.
TEST(ControlsMenu, RemovesOnlyTheRowsLastKeyOfThePlayersOwn) {
    ControlsMenu menu =
        OnRow(KeyRotate, {{SDLK_w, KeyRotate}, {SDLK_e, KeyDrop}, {SDLK_KP_5, KeyRotate}});
    EXPECT_EQ(PressKey(menu, SDLK_DELETE), MenuAnswer::Changed);
    EXPECT_EQ(menu.settings.keys,
              (std::vector<KeyBinding>{{SDLK_w, KeyRotate}, {SDLK_e, KeyDrop}}));
    EXPECT_EQ(PressKey(menu, SDLK_BACKSPACE), MenuAnswer::Changed);
    // Turn still has its built-in keys here, but none of the player's own, so nothing is removed
    // and the message says why.
    EXPECT_EQ(PressKey(menu, SDLK_DELETE), MenuAnswer::Nothing);
    EXPECT_EQ(menu.settings.keys, (std::vector<KeyBinding>{{SDLK_e, KeyDrop}}));
    EXPECT_EQ(menu.message, "Only keys of your own can be removed");
}

TEST(ControlsMenu, RowsWrapAndTheWindowsOwnKeysStay) {
    ControlsMenu menu;
    // A new menu stands on row 0, so Up wraps to the last row, which is one of the window's own.
    EXPECT_EQ(PressKey(menu, SDLK_UP), MenuAnswer::Nothing);
    EXPECT_EQ(menu.row, ControlsRows - 1);
    EXPECT_EQ(RowOf(menu.settings, menu.row).keys, "F12");
    EXPECT_EQ(PressKey(menu, SDLK_RETURN), MenuAnswer::Nothing);
    EXPECT_FALSE(menu.listening);
    EXPECT_EQ(PressKey(menu, SDLK_DOWN), MenuAnswer::Nothing);
    EXPECT_EQ(menu.row, 0);
}

TEST(ControlsMenu, EscStopsListeningFirstThenCloses) {
    ControlsMenu menu = Listening(KeyDrop);
    EXPECT_EQ(PressKey(menu, SDLK_ESCAPE), MenuAnswer::Nothing);
    EXPECT_FALSE(menu.listening);
    EXPECT_TRUE(menu.settings.keys.empty());
    EXPECT_EQ(PressKey(menu, SDLK_ESCAPE), MenuAnswer::Close);
    // A second menu is needed, as the first no longer listens. F1 closes at once even while
    // listening, where Esc takes two presses.
    ControlsMenu listening = Listening(KeyDrop);
    EXPECT_EQ(PressKey(listening, SDLK_F1), MenuAnswer::Close);
}

// Holds the whole outcome of one press: a case states the row, the listening and the keys even
// where the control should leave them alone.
struct PadMoveCase {
    const char* name;
    PadControl control;
    MenuAnswer answer;
    int row;
    bool listening;
    std::vector<KeyBinding> keys;
};
// GoogleTest finds this by its name and argument type and prints the case's name with a failure;
// without it the struct would be shown as raw bytes.
void PrintTo(const PadMoveCase& tested, std::ostream* out) {
    *out << tested.name;
}

// One key of the player's own on the drop's row, so that X has something to remove, and the other
// cases can show that they leave it.
const std::vector<KeyBinding> DropW = {{SDLK_w, KeyDrop}};

class ControlsPadMove : public testing::TestWithParam<PadMoveCase> {};

// On the drop's row, W the player's: away from listening the pad is the arrows, Enter, Delete and
// Esc, and leaves the pad's own controls as they were.
TEST_P(ControlsPadMove, ActsAsTheKeyItStandsFor) {
    ControlsMenu menu = OnRow(KeyDrop, DropW);
    EXPECT_EQ(PressPad(menu, GetParam().control), GetParam().answer);
    EXPECT_EQ(menu.row, GetParam().row);
    EXPECT_EQ(menu.listening, GetParam().listening);
    EXPECT_EQ(menu.settings.keys, GetParam().keys);
    EXPECT_EQ(menu.settings.pad, DefaultPadMap());
}

// Turn and the slow-down key are the rows next to Drop, so the first two cases move by one. X
// leaves an empty list because W was the only key to remove.
INSTANTIATE_TEST_SUITE_P(
    Pad, ControlsPadMove,
    testing::Values(
        PadMoveCase{"UpChoosesTheRowAbove", PadUp, MenuAnswer::Nothing, KeyRotate, false, DropW},
        PadMoveCase{"DownChoosesTheRowBelow", PadDown, MenuAnswer::Nothing, KeySlowDown, false,
                    DropW},
        PadMoveCase{"AListens", PadA, MenuAnswer::Nothing, KeyDrop, true, DropW},
        PadMoveCase{"XRemovesTheKey", PadX, MenuAnswer::Changed, KeyDrop, false, {}},
        PadMoveCase{"BCloses", PadB, MenuAnswer::Close, KeyDrop, false, DropW},
        PadMoveCase{"BackCloses", PadBack, MenuAnswer::Close, KeyDrop, false, DropW},
        PadMoveCase{"StartDoesNothing", PadStart, MenuAnswer::Nothing, KeyDrop, false, DropW},
        PadMoveCase{"LeftDoesNothing", PadLeft, MenuAnswer::Nothing, KeyDrop, false, DropW}),
    CaseName<PadMoveCase>);

TEST(ControlsMenu, PadRowsWrapAndAListensWithThePromptOnlyOnAGameKeysRow) {
    ControlsMenu menu;
    EXPECT_EQ(PressPad(menu, PadUp), MenuAnswer::Nothing);
    EXPECT_EQ(menu.row, ControlsRows - 1);
    EXPECT_EQ(PressPad(menu, PadA), MenuAnswer::Nothing);
    EXPECT_FALSE(menu.listening);
    EXPECT_EQ(menu.message, "The window's own keys stay as they are");
    // Down from the last row wraps to row 0, Move left, which is a game key's row, so the same A
    // that was refused above now listens.
    EXPECT_EQ(PressPad(menu, PadDown), MenuAnswer::Nothing);
    EXPECT_EQ(PressPad(menu, PadA), MenuAnswer::Nothing);
    EXPECT_TRUE(menu.listening);
    EXPECT_EQ(menu.message,
              "Press a key or pad control for Move left (one it has: removed; Esc: none)");
}

// The flag inMenus tells which of the pad's two maps the press should change: the menus' or the
// round's.
struct PadGivenCase {
    const char* name;
    GameKeyId gameKey;
    PadControl control;
    bool inMenus;
    std::string message;
};
void PrintTo(const PadGivenCase& tested, std::ostream* out) {
    *out << tested.name;
}

class ControlsPadGiven : public testing::TestWithParam<PadGivenCase> {};

// Any control pressed while listening is given, A and B and Back too, in the one map where the
// game key is used: the other map keeps what the control gives there.
TEST_P(ControlsPadGiven, InTheMapWhereTheActionIsUsed) {
    const PadGivenCase& tested = GetParam();
    ControlsMenu menu = Listening(tested.gameKey);
    EXPECT_EQ(PressPad(menu, tested.control), MenuAnswer::Changed);
    // Starting from the defaults and changing one entry makes the comparison cover both maps
    // whole: a change to another control, or to the same control in the other map, would fail.
    PadMap expected = DefaultPadMap();
    (tested.inMenus ? expected.menus : expected.round)[tested.control] = tested.gameKey;
    EXPECT_EQ(menu.settings.pad, expected);
    EXPECT_EQ(menu.message, tested.message);
    EXPECT_FALSE(menu.listening);
}

// A control gives at most one game key in each map, so a new one replaces the old. The last three
// cases take a control that was in use there, and their messages name the action that lost it; the
// others start from a control that gave nothing in that map.
INSTANTIATE_TEST_SUITE_P(
    Pad, ControlsPadGiven,
    testing::Values(
        PadGivenCase{"DropInARound", KeyDrop, PadX, false, "Pad X gives Drop in a round"},
        PadGivenCase{"APieceKeyInARound", KeyNextI, PadY, false, "Pad Y gives Next I in a round"},
        // Up is the menus' turn (their Up) already, and gives nothing in a round.
        PadGivenCase{"TurnInARoundThoughTheMenusHaveIt", KeyRotate, PadUp, false,
                     "Pad Up gives Turn in a round"},
        PadGivenCase{"EnterInTheMenus", KeyEnter, PadY, true, "Pad Y gives Enter in the menus"},
        PadGivenCase{"EscapeInTheMenus", KeyEscape, PadStart, true,
                     "Pad Start gives Escape in the menus"},
        PadGivenCase{"BackspaceInTheMenus", KeyBackspace, PadLeftShoulder, true,
                     "Pad LB gives Backspace in the menus"},
        PadGivenCase{"AnEditorsKeyInTheMenus", KeyLevelParams, PadRightShoulder, true,
                     "Pad RB gives Editor: lines, speeds in the menus"},
        PadGivenCase{"BTakenFromTheDrop", KeyNextI, PadB, false,
                     "Pad B gives Next I in a round, no longer Drop"},
        PadGivenCase{"BackTakenFromEscapeInARound", KeyPause, PadBack, false,
                     "Pad Back gives Pause in a round, no longer Escape"},
        PadGivenCase{"ATakenFromEnterInTheMenus", KeyLevelNext, PadA, true,
                     "Pad A gives Editor: next level in the menus, no longer Enter"}),
    CaseName<PadGivenCase>);

class ControlsPadRemoved : public testing::TestWithParam<PadGivenCase> {};

// A control pressed for the game key it gives already gives nothing there from now on; the other
// map keeps it.
TEST_P(ControlsPadRemoved, WhenItGivesTheActionAlready) {
    const PadGivenCase& tested = GetParam();
    ControlsMenu menu = Listening(tested.gameKey);
    EXPECT_EQ(PressPad(menu, tested.control), MenuAnswer::Changed);
    // A control that gives nothing has an empty entry, so the expected map clears it instead of
    // giving it another game key.
    PadMap expected = DefaultPadMap();
    (tested.inMenus ? expected.menus : expected.round)[tested.control].reset();
    EXPECT_EQ(menu.settings.pad, expected);
    EXPECT_EQ(menu.message, tested.message);
    EXPECT_FALSE(menu.listening);
}

// Pad A appears twice because it gives Turn in a round and Enter in the menus: taking away one
// must leave the other. Back likewise keeps Escape in a round.
INSTANTIATE_TEST_SUITE_P(Pad, ControlsPadRemoved,
                         testing::Values(PadGivenCase{"TurnInARound", KeyRotate, PadA, false,
                                                      "Pad A no longer gives Turn in a round"},
                                         PadGivenCase{"EnterInTheMenus", KeyEnter, PadA, true,
                                                      "Pad A no longer gives Enter in the menus"},
                                         PadGivenCase{
                                             "EscapeInTheMenus", KeyEscape, PadBack, true,
                                             "Pad Back no longer gives Escape in the menus"}),
                         CaseName<PadGivenCase>);

// Given, then pressed again: the control is listed where it gives the action, then not at all.
TEST(ControlsMenu, APadControlGivenIsListedAndPressedAgainIsNot) {
    ControlsMenu menu = Listening(KeyDrop);
    EXPECT_EQ(PressPad(menu, PadX), MenuAnswer::Changed);
    // Controls of the same map share one note of where they work; Turn, below, has a control in
    // each map and so a note for each.
    EXPECT_EQ(RowOf(menu.settings, KeyDrop).pad, "B, X (round)");
    EXPECT_EQ(RowOf(menu.settings, KeyRotate).pad, "A (round), Up (menus)");
    // Giving X ended the listening, so Enter must come first. Without it X would act as Delete on
    // the row's keys and leave the pad map alone.
    EXPECT_EQ(PressKey(menu, SDLK_RETURN), MenuAnswer::Nothing);
    EXPECT_EQ(PressPad(menu, PadX), MenuAnswer::Changed);
    EXPECT_EQ(menu.settings.pad, DefaultPadMap());
    EXPECT_EQ(RowOf(menu.settings, KeyDrop).pad, "B (round)");
}

} // namespace

// A list cut for its column keeps its first names and says how many more there are; one name
// more would not have fitted.
struct FittedCase {
    const char* name;
    std::string list;
    int width;
    std::string expected; // where the list is kept whole or cut to nothing but the count
};

class ControlsFitted : public testing::TestWithParam<FittedCase> {
  protected:
    // TextWidth measures in the text style set at the time, so the widths in the cases hold for
    // this font and size only. The style is shared state, hence the reset after each test.
    void SetUp() override { SetTextStyle(SmallFont, HorizDir, 5); }
    void TearDown() override { ResetTextState(); }
};

TEST_P(ControlsFitted, KeepsTheFirstNamesTheColumnHolds) {
    const FittedCase& tested = GetParam();
    const std::string fitted = Fitted(tested.list, tested.width);
    EXPECT_LE(TextWidth(fitted), tested.width) << fitted;
    // An empty expected text means the exact cut is not written down, and the rules below are
    // checked instead.
    if (!tested.expected.empty()) {
        EXPECT_EQ(fitted, tested.expected);
        return;
    }
    const std::size_t more = fitted.rfind(", +");
    ASSERT_NE(more, std::string::npos) << fitted;
    const std::string kept = fitted.substr(0, more);
    // The two extra characters are the separator. Requiring it after the kept part shows that the
    // cut fell between two names: "Up" passes, while "U" would not.
    ASSERT_EQ(tested.list.compare(0, kept.size() + 2, kept + ", "), 0) << fitted;
    const std::string left = tested.list.substr(kept.size() + 2);
    // Names are one more than the commas between them: "Keypad 5, Keypad 6, I" has two commas and
    // counts as three.
    const auto leftOut = static_cast<int>(std::count(left.begin(), left.end(), ',')) + 1;
    EXPECT_EQ(fitted.substr(more), ", +" + std::to_string(leftOut) + " more");
    // With a single name left, find gives npos and substr takes all of it.
    const std::string next = kept + ", " + left.substr(0, left.find(", "));
    EXPECT_GT(TextWidth(next + ", +" + std::to_string(leftOut - 1) + " more"), tested.width)
        << "one name more would have fitted";
}

// Only TooLong goes through the rules for a cut list. NoNameFits has to name its text, because a
// bare count has no separator before it for the search to find.
INSTANTIATE_TEST_SUITE_P(
    Lists, ControlsFitted,
    testing::Values(FittedCase{"Fits", "Up, Keypad 8, W", 228, "Up, Keypad 8, W"},
                    FittedCase{"TooLong",
                               "Up, Keypad 8, W, Left Shift, Right Ctrl, Keypad 5, Keypad 6, I",
                               228, ""},
                    FittedCase{"NoNameFits", "Left Shift, Right Ctrl", 60, "+2 more"}),
    CaseName<FittedCase>);
