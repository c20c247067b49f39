// Tests of the page's controls without a page: what the panel lists beside the window's controls
// screen, the keys added and refused, the codes a key of the player's own gives, and the text the
// browser keeps them in.
#include "platform/backend/sdl/private/sdl_controls_menu.h"
#include "platform/backend/web/web_controls.h"
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Checks the page's key bindings as plain values and text. A WebBindings list of keys and game
// keys goes through each test: AddWebKey and RemoveWebKey change it in place and answer with a
// line for the player, while WebGameCodes reads it to turn a key press into codes. ControlRows
// gives it as tabbed text, which RowsOf splits into Row values, and KeptBindings and
// TakeKeptBindings carry it to text and back. Each test builds its own list, so none depends on
// another having run.
struct Row {
    std::string action;
    std::string own;
    std::string players;
};

// Cuts each line at its first two tabs. A line with fewer does not throw: npos + 1 wraps to 0, so
// players gets the whole line and the comparison fails on that.
std::vector<Row> RowsOf(const WebBindings& bindings) {
    std::vector<Row> rows;
    std::istringstream lines(ControlRows(bindings));
    for (std::string line; std::getline(lines, line);) {
        const std::size_t first = line.find('\t');
        const std::size_t second = line.find('\t', first + 1);
        rows.push_back({line.substr(0, first), line.substr(first + 1, second - first - 1),
                        line.substr(second + 1)});
    }
    return rows;
}

TEST(WebControls, ListTheWindowsActionsInItsOrderWithTheBrowsersNamesOfTheirKeys) {
    const std::vector<Row> rows = RowsOf({});
    // An ASSERT, as the loop and the checks below index rows by game key id.
    ASSERT_EQ(rows.size(), GameKeyCount);
    for (std::size_t id = 0; id < GameKeyCount; ++id) {
        // The expected names come from the window's own RowOf with default settings, so the two
        // lists cannot drift apart unnoticed.
        EXPECT_EQ(rows[id].action, RowOf(InputSettings{}, static_cast<int>(id)).action);
    }
    EXPECT_EQ(rows[KeyRotate].own, "ArrowUp");
    EXPECT_EQ(rows[KeyDrop].own, "PageDown");
    EXPECT_EQ(rows[KeySlowDown].own, "Ctrl+PageUp");
    EXPECT_EQ(rows[KeyPause].own, "p");
    EXPECT_EQ(rows[KeyEnter].own, "Enter");
    EXPECT_EQ(rows[KeyNextI].own, "Space");
}

struct AddCase {
    const char* name;
    std::string key;
    GameKeyId gameKey;
    std::string line;
    bool added;
};

class WebControlsAdd : public testing::TestWithParam<AddCase> {};

// W is already the drop's.
TEST_P(WebControlsAdd, TakeAKeyOrRefuseItInALine) {
    WebBindings bindings{{"w", KeyDrop}};
    EXPECT_EQ(AddWebKey(bindings, GetParam().gameKey, GetParam().key), GetParam().line);
    WebBindings expected{{"w", KeyDrop}};
    if (GetParam().added) {
        // The key is fixed as "e" because the rows that add one press e or E, and the capital must
        // be stored small. A new row that adds another key needs this line changed.
        expected.push_back({"e", GetParam().gameKey});
    }
    EXPECT_EQ(bindings, expected);
    EXPECT_EQ(RowsOf(bindings)[KeyDrop].players, "w");
}

// Refusals name the key as it is stored or listed, not as it was pressed: W is reported as w, and
// a blank as Space.
INSTANTIATE_TEST_SUITE_P(
    Keys, WebControlsAdd,
    testing::Values(
        AddCase{"Free", "e", KeyRotate, "e added to Turn", true},
        AddCase{"CapitalIsTheSameKey", "E", KeyRotate, "e added to Turn", true},
        AddCase{"BoundToAnother", "W", KeyRotate, "w is already Drop's key: not added", false},
        AddCase{"BoundToItself", "w", KeyDrop, "w is already Drop's key: not added", false},
        AddCase{"AnothersOwnKey", "p", KeyRotate, "p is Pause's own key: not added", false},
        AddCase{"AnothersOwnCapital", "P", KeyRotate, "p is Pause's own key: not added", false},
        AddCase{"AnothersOwnBlank", " ", KeyRotate, "Space is Next I's own key: not added", false},
        AddCase{"ThePagesKey", "F11", KeyRotate, "F11 belongs to the page: not added", false},
        AddCase{"ItsOwnKey", "ArrowUp", KeyRotate, "ArrowUp is already Turn's own key", false}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(WebControls, RemoveOnlyTheActionsLastKeyOfThePlayersOwn) {
    // Turn's two keys stand around Drop's, so removal has to search from the end for the action: r
    // goes first, then w, and e stays. The third call finds none left and changes nothing.
    WebBindings bindings{{"w", KeyRotate}, {"e", KeyDrop}, {"r", KeyRotate}};
    EXPECT_EQ(RemoveWebKey(bindings, KeyRotate), "r removed");
    EXPECT_EQ(RemoveWebKey(bindings, KeyRotate), "w removed");
    EXPECT_EQ(RemoveWebKey(bindings, KeyRotate), "Only keys of your own can be removed");
    EXPECT_EQ(bindings, (WebBindings{{"e", KeyDrop}}));
    EXPECT_EQ(RowsOf(bindings)[KeyRotate].own, "ArrowUp");
}

struct CodesCase {
    const char* name;
    WebKeyDown key;
    KeyUse use;
    std::vector<std::uint8_t> codes;
};

class WebControlsCodes : public testing::TestWithParam<CodesCase> {};

// W turns the piece; a key that is not bound is what it always was.
TEST_P(WebControlsCodes, AreTheBoundGameKeysWhereABindingActs) {
    EXPECT_EQ(WebGameCodes({{"w", KeyRotate}}, GetParam().key, GetParam().use), GetParam().codes);
}

// A bound w gives the same codes as ArrowUp, Turn's own key, but gives its letter while typing.
// With Ctrl or Alt it gives no codes at all.
INSTANTIATE_TEST_SUITE_P(
    Keys, WebControlsCodes,
    testing::Values(CodesCase{"Bound", {.key = "w"}, KeyUse::Round, {0, 72}},
                    CodesCase{"BoundInMenus", {.key = "w"}, KeyUse::Menus, {0, 72}},
                    CodesCase{
                        "BoundWithShift", {.key = "W", .shift = true}, KeyUse::Round, {0, 72}},
                    CodesCase{"TypedInADialog", {.key = "w"}, KeyUse::Typing, {'w'}},
                    CodesCase{"WithCtrlTheBrowsers", {.key = "w", .ctrl = true}, KeyUse::Round, {}},
                    CodesCase{"WithAltTheBrowsers", {.key = "w", .alt = true}, KeyUse::Round, {}},
                    CodesCase{"NotBound", {.key = "e"}, KeyUse::Round, {'e'}},
                    CodesCase{"OwnKeyStays", {.key = "ArrowUp"}, KeyUse::Round, {0, 72}}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(WebControls, KeptBindingsAreTakenBackAsTheyWere) {
    // Order matters here, since RemoveWebKey takes an action's last key; the comparison is entry
    // by entry, and Turn has two keys that must both come back.
    const WebBindings bindings{{"w", KeyRotate}, {"F2", KeyEscape}, {"r", KeyRotate}};
    const BindingsTaken taken = TakeKeptBindings(KeptBindings(bindings));
    EXPECT_EQ(taken.bindings, bindings);
    EXPECT_EQ(taken.problem, "");
    EXPECT_EQ(TakeKeptBindings("").bindings, WebBindings{});
}

struct DamagedCase {
    const char* name;
    std::string kept;
    std::string why;
};

class WebControlsKept : public testing::TestWithParam<DamagedCase> {};

TEST_P(WebControlsKept, ThatCannotBeTakenWholeAreDroppedWithALine) {
    const BindingsTaken taken = TakeKeptBindings(GetParam().kept);
    // One bad line costs the whole list: in UnknownAction the first line is good, yet w is not
    // kept.
    EXPECT_EQ(taken.bindings, WebBindings{});
    EXPECT_EQ(taken.problem,
              "The keys of your own that this browser kept were dropped (" + GetParam().why + ").");
}

// Each kept line is an action's name, a tab and a key. Clashes are reported in AddWebKey's words,
// and the earlier line holds the key: in TwiceBound, Turn has w when Drop asks for it.
INSTANTIATE_TEST_SUITE_P(
    Texts, WebControlsKept,
    testing::Values(
        DamagedCase{"UnknownAction", "Turn\tw\nTrun\te\n", "no game key is named \"Trun\""},
        DamagedCase{"NoTab", "Turn\tw\nTurn e\n", "a line is no game key and key"},
        DamagedCase{"NoKey", "Turn\t\n", "a line is no game key and key"},
        DamagedCase{"NotJustLines", "{\"Turn\": \"w\"}", "a line is no game key and key"},
        DamagedCase{"AnothersOwnKey", "Turn\tp\n", "p is Pause's own key: not added"},
        DamagedCase{"TwiceBound", "Turn\tw\nDrop\tw\n", "w is already Turn's key: not added"}),
    [](const auto& tested) { return std::string(tested.param.name); });

} // namespace
