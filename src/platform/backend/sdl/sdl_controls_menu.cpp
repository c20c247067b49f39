// What the window's controls screen lists and what a key or pad control pressed there does.
#include "platform/backend/sdl/private/sdl_controls_menu.h"
#include <SDL_keyboard.h>
#include <algorithm>
#include <array>
#include <optional>

namespace {

// Turns key and pad presses into moves and edits of a ControlsMenu, and gives the text of a row
// for drawing. A pad control is either assigned while the menu listens or translated to a key and
// sent down the same path as the keyboard. Edits touch only menu.settings, and the returned
// MenuAnswer tells the caller to close, to take up the changed settings or to do neither. Rows
// below GameKeyCount are cast straight to GameKeyId, so their order is that of the enum; the
// window's fixed keys follow them.
struct WindowKeyRow {
    const char* action;
    const char* keys;
};
constexpr std::array<WindowKeyRow, WindowKeyRows> WindowKeyRowsShown{{
    {"Controls", "F1"},
    {"Mute", "F9"},
    {"Full screen", "F11, Alt+Enter"},
    {"Screenshot", "F12"},
}};

constexpr std::array<const char*, PadControlCount> PadNames{
    "Up", "Down", "Left", "Right", "A", "B", "X", "Y", "Start", "Back", "LB", "RB",
};

// The comma goes only between two texts that both hold something, so callers may pass empty parts:
// "A" joined with "" stays "A".
void Join(std::string& text, const std::string& more) {
    if (!more.empty()) {
        text += text.empty() ? more : ", " + more;
    }
}

std::string KeysOf(const InputSettings& settings, GameKeyId gameKey) {
    // Ctrl+PageUp is a key with a modifier, which a single SDL_Keycode in the plain defaults
    // cannot express, so it is written out here.
    std::string keys = gameKey == KeySlowDown ? "Ctrl+PageUp" : "";
    for (const SDL_Keycode key : PlainDefaults[gameKey]) {
        if (key != SDLK_UNKNOWN) {
            Join(keys, SDL_GetKeyName(key));
        }
    }
    for (const KeyBinding& binding : settings.keys) {
        if (binding.gameKey == gameKey) {
            Join(keys, SDL_GetKeyName(binding.key));
        }
    }
    return keys;
}

std::string PadOf(const PadControls& controls, GameKeyId gameKey) {
    std::string pad;
    for (std::size_t control = 0; control < PadControlCount; ++control) {
        if (controls[control] == gameKey) {
            Join(pad, PadNames[control]);
        }
    }
    return pad;
}

// The two maps are named apart only where they differ. With Up and A giving the key in a round and
// Up alone in the menus, the text is "Up, A (round), Up (menus)"; with neither giving it, both are
// empty and so is the result.
std::string PadShown(const PadMap& map, GameKeyId gameKey) {
    const std::string round = PadOf(map.round, gameKey);
    const std::string menus = PadOf(map.menus, gameKey);
    if (round == menus) {
        return round;
    }
    std::string shown = round.empty() ? "" : round + " (round)";
    Join(shown, menus.empty() ? "" : menus + " (menus)");
    return shown;
}

MenuAnswer AddKey(ControlsMenu& menu, SDL_Keycode key) {
    const auto gameKey = static_cast<GameKeyId>(menu.row);
    // Listening ends whether or not the key is accepted; after a refusal the player must choose
    // the row again.
    menu.listening = false;
    const AddAnswer answer = AnswerToAdding(
        SDL_GetKeyName(key), KeyToAddOf(key, menu.settings.keys), gameKey, "the window");
    menu.message = answer.line;
    if (!answer.added) {
        return MenuAnswer::Nothing;
    }
    menu.settings.keys.push_back({key, gameKey});
    return MenuAnswer::Changed;
}

MenuAnswer RemoveKey(ControlsMenu& menu) {
    // Only the player's own bindings are searched, so the default keys and the pad controls stay.
    const std::optional<SDL_Keycode> removed =
        RemoveLastOf(menu.settings.keys, static_cast<GameKeyId>(menu.row));
    menu.message =
        RemovalLine(removed ? std::optional<std::string>(SDL_GetKeyName(*removed)) : std::nullopt);
    return removed ? MenuAnswer::Changed : MenuAnswer::Nothing;
}

bool OnGameKeyRow(const ControlsMenu& menu) {
    return menu.row < static_cast<int>(GameKeyCount);
}

MenuAnswer Choose(ControlsMenu& menu, SDL_Keycode key) {
    switch (key) {
    case SDLK_UP:
        // The row count is added before the remainder so that the value cannot go negative: with N
        // rows, row 0 goes to N - 1, the last one.
        menu.row = (menu.row + ControlsRows - 1) % ControlsRows;
        break;
    case SDLK_DOWN:
        menu.row = (menu.row + 1) % ControlsRows;
        break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        // Set before the message, which depends on it: ActionNames is indexed only when the row is
        // a game key's. This also keeps the menu from listening on a window row, which AddKey and
        // GivePad rely on for their casts.
        menu.listening = OnGameKeyRow(menu);
        menu.message = menu.listening ? "Press a key or pad control for " +
                                            std::string(ActionNames[menu.row]) +
                                            " (one it has: removed; Esc: none)"
                                      : "The window's own keys stay as they are";
        break;
    case SDLK_DELETE:
    case SDLK_BACKSPACE:
        if (OnGameKeyRow(menu)) {
            return RemoveKey(menu);
        }
        menu.message = "The window's own keys stay as they are";
        break;
    default:
        break;
    }
    return MenuAnswer::Nothing;
}

// What no round reads is given in the menus, where it is used; the rest in a round.
bool GivenInTheMenus(GameKeyId gameKey) {
    constexpr std::array MenusOnly{KeyEnter, KeyEscape, KeyBackspace, KeyLevelNext, KeyLevelParams};
    return std::find(MenusOnly.begin(), MenusOnly.end(), gameKey) != MenusOnly.end();
}

// A control that gives the row's game key already is taken off it, so that the pad alone can
// undo what it did.
MenuAnswer GivePad(ControlsMenu& menu, PadControl control) {
    const auto gameKey = static_cast<GameKeyId>(menu.row);
    const bool inMenus = GivenInTheMenus(gameKey);
    // Only one map is edited. Giving KeyEnter to X writes the menus map and leaves what X gives in
    // a round as it was.
    PadControls& controls = inMenus ? menu.settings.pad.menus : menu.settings.pad.round;
    std::optional<GameKeyId>& given = controls[control];
    const std::string pad = std::string("Pad ") + PadNames[control];
    const std::string where = inMenus ? " in the menus" : " in a round";
    menu.listening = false;
    if (given == gameKey) {
        given.reset();
        menu.message = pad + " no longer gives " + ActionNames[gameKey] + where;
        return MenuAnswer::Changed;
    }
    menu.message = pad + " gives " + ActionNames[gameKey] + where;
    // The old game key is named before the assignment below overwrites it, as given refers to the
    // map's own entry.
    if (given) {
        menu.message += std::string(", no longer ") + ActionNames[*given];
    }
    given = gameKey;
    return MenuAnswer::Changed;
}

// The key a pad control stands for on the screen while it is not listening, if any.
SDL_Keycode KeyOfPad(PadControl control) {
    switch (control) {
    case PadUp:
        return SDLK_UP;
    case PadDown:
        return SDLK_DOWN;
    case PadA:
        return SDLK_RETURN;
    case PadX:
        return SDLK_DELETE;
    case PadB:
    case PadBack:
        return SDLK_ESCAPE;
    default:
        return SDLK_UNKNOWN;
    }
}

} // namespace

ControlsRow RowOf(const InputSettings& settings, int row) {
    if (row >= static_cast<int>(GameKeyCount)) {
        const WindowKeyRow& shown =
            WindowKeyRowsShown[static_cast<std::size_t>(row) - GameKeyCount];
        return {shown.action, shown.keys, ""};
    }
    const auto gameKey = static_cast<GameKeyId>(row);
    return {ActionNames[gameKey], KeysOf(settings, gameKey), PadShown(settings.pad, gameKey)};
}

MenuAnswer PressKey(ControlsMenu& menu, SDL_Keycode key) {
    // F1 closes even while listening, so it never reaches AddKey. Escape closes only when not
    // listening; otherwise it goes on to the test below, which cancels the listening and keeps the
    // screen open.
    if (key == SDLK_F1 || (key == SDLK_ESCAPE && !menu.listening)) {
        return MenuAnswer::Close;
    }
    if (!menu.listening) {
        return Choose(menu, key);
    }
    if (key == SDLK_ESCAPE) {
        menu.listening = false;
        menu.message = "";
        return MenuAnswer::Nothing;
    }
    return AddKey(menu, key);
}

MenuAnswer PressPad(ControlsMenu& menu, PadControl control) {
    // Tested before any translation to a key, so while listening B and Back are assigned like the
    // other controls and do not act as Escape.
    if (menu.listening) {
        return GivePad(menu, control);
    }
    const SDL_Keycode key = KeyOfPad(control);
    return key == SDLK_UNKNOWN ? MenuAnswer::Nothing : PressKey(menu, key);
}
