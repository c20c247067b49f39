// Tests of the window's controls screen without a window: what it lists, and what the keys and
// pad controls pressed there do to the player's keys and pad.
#include "platform/backend/sdl/private/sdl_controls_menu.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

ControlsMenu OnRow(GameKeyId gameKey, std::vector<KeyBinding> keys = {}) {
    ControlsMenu menu;
    menu.settings.keys = std::move(keys);
    menu.row = gameKey;
    return menu;
}

ControlsMenu Listening(GameKeyId gameKey, std::vector<KeyBinding> keys = {}) {
    ControlsMenu menu = OnRow(gameKey, std::move(keys));
    EXPECT_EQ(PressKey(menu, SDLK_RETURN), MenuAnswer::Nothing);
    EXPECT_TRUE(menu.listening);
    return menu;
}

TEST(ControlsMenu, AKeyPressedWhileListeningIsAddedAndListed) {
    ControlsMenu menu = Listening(KeyRotate);
    EXPECT_EQ(PressKey(menu, SDLK_w), MenuAnswer::Changed);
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
    EXPECT_EQ(PressKey(menu, GetParam().key), MenuAnswer::Nothing);
    EXPECT_EQ(menu.settings.keys, keys);
    EXPECT_EQ(menu.message, GetParam().message);
    EXPECT_FALSE(menu.listening);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ControlsClash,
    testing::Values(ClashCase{"BoundToAnother", SDLK_w, "W is already Drop's key: not added"},
                    ClashCase{"AnothersOwnKey", SDLK_p, "P is Pause's own key: not added"},
                    ClashCase{"TheWindowsKey", SDLK_F12, "F12 belongs to the window: not added"},
                    ClashCase{"ItsOwnKey", SDLK_UP, "Up is already Turn's own key"}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(ControlsMenu, RemovesOnlyTheRowsLastKeyOfThePlayersOwn) {
    ControlsMenu menu =
        OnRow(KeyRotate, {{SDLK_w, KeyRotate}, {SDLK_e, KeyDrop}, {SDLK_KP_5, KeyRotate}});
    EXPECT_EQ(PressKey(menu, SDLK_DELETE), MenuAnswer::Changed);
    EXPECT_EQ(menu.settings.keys,
              (std::vector<KeyBinding>{{SDLK_w, KeyRotate}, {SDLK_e, KeyDrop}}));
    EXPECT_EQ(PressKey(menu, SDLK_BACKSPACE), MenuAnswer::Changed);
    EXPECT_EQ(PressKey(menu, SDLK_DELETE), MenuAnswer::Nothing);
    EXPECT_EQ(menu.settings.keys, (std::vector<KeyBinding>{{SDLK_e, KeyDrop}}));
    EXPECT_EQ(menu.message, "Only keys of your own can be removed");
}

TEST(ControlsMenu, RowsWrapAndTheWindowsOwnKeysStay) {
    ControlsMenu menu;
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
    ControlsMenu listening = Listening(KeyDrop);
    EXPECT_EQ(PressKey(listening, SDLK_F1), MenuAnswer::Close);
}

TEST(ControlsMenu, APadControlGivesTheRowsKeyInARoundOnlyWhileListening) {
    ControlsMenu menu = OnRow(KeyDrop);
    EXPECT_EQ(PressPad(menu, PadX), MenuAnswer::Nothing);
    menu = Listening(KeyDrop);
    EXPECT_EQ(PressPad(menu, PadX), MenuAnswer::Changed);
    EXPECT_EQ(menu.settings.pad.round[PadX], KeyDrop);
    EXPECT_EQ(menu.settings.pad.menus[PadX], std::nullopt);
    EXPECT_EQ(RowOf(menu.settings, KeyDrop).pad, "B, X (round)");
    EXPECT_EQ(RowOf(menu.settings, KeyRotate).pad, "A (round), Up (menus)");
}

} // namespace
