// The codes the game reads under their config names, and the reading of the keys bound to them.
#include "platform/backend/sdl/sdl_key_bindings.h"
#include "platform/backend/sdl/private/sdl_config_words.h"
#include "platform/keyboard.h"
#include <SDL_keyboard.h>
#include <algorithm>

// A row's position is its GameKeyId, since the lookups below turn the index into the id and back.
// The first text is the config name without key_. The key list must agree with the default named
// in words before it, but holds bare keys only, so slow_down, which needs Ctrl, has none. No key
// may stand in two rows, as HavingByDefault stops at the first.
const std::array<GameKey, GameKeyCount> GameKeys{{
    {"left",
     true,
     ScanLeft,
     "Left",
     {SDLK_LEFT, SDLK_KP_4},
     "moves left: the piece, the editor's cursor"},
    {"right",
     true,
     ScanRight,
     "Right",
     {SDLK_RIGHT, SDLK_KP_6},
     "moves right: the piece, the editor's cursor"},
    {"down",
     true,
     ScanDown,
     "Down",
     {SDLK_DOWN, SDLK_KP_2},
     "pushes the piece one row; moves down in menus and the editor"},
    {"rotate",
     true,
     ScanUp,
     "Up",
     {SDLK_UP, SDLK_KP_8},
     "turns the piece; moves up in menus and the editor"},
    {"drop", true, ScanPgDn, "PageDown", {SDLK_PAGEDOWN, SDLK_KP_3}, "drops the piece"},
    {"slow_down", true, ScanCtrlPgUp, "Ctrl+PageUp", {}, "slows the fall"},
    {"pause", false, 'p', "P", {SDLK_p}, "pauses the round; the editor's previous level"},
    {"quit", false, 'q', "Q", {SDLK_q}, "gives the round up"},
    {"enter",
     false,
     13,
     "Return, Keypad Enter",
     {SDLK_RETURN, SDLK_KP_ENTER},
     "chooses in menus, ends a dialog, saves the editor's tour"},
    {"escape",
     false,
     27,
     "Escape",
     {SDLK_ESCAPE},
     "goes back from a menu or the load dialog, leaves the editor"},
    {"backspace", false, 8, "Backspace", {SDLK_BACKSPACE}, "deletes in a dialog"},
    {"next_i",
     false,
     ' ',
     "Space",
     {SDLK_SPACE},
     "makes the next piece an I; chooses in menus; places or removes the editor's block"},
    {"next_o", false, 'a', "A", {SDLK_a}, "makes the next piece an O"},
    {"next_t", false, 'z', "Z", {SDLK_z}, "makes the next piece a T"},
    {"next_l", false, 's', "S", {SDLK_s}, "makes the next piece an L"},
    {"next_j", false, 'x', "X", {SDLK_x}, "makes the next piece a J"},
    {"next_s", false, 'd', "D", {SDLK_d}, "makes the next piece an S"},
    {"next_z", false, 'c', "C", {SDLK_c}, "makes the next piece a Z; clears the editor's level"},
    {"level_next", false, 'n', "N", {SDLK_n}, "the editor's next level"},
    {"level_params",
     false,
     'm',
     "M",
     {SDLK_m},
     "asks for the editor's level's line count and speeds"},
}};

namespace {

// F9, F11 and F12 belong to the window, which takes them before the game could see them.
constexpr SDL_Keycode WindowKeys[] = {SDLK_F9, SDLK_F11, SDLK_F12};

// Splits at commas and trims each piece: "W, Keypad 8" gives W and Keypad 8. An empty value gives
// no names and a comma at the very end adds none, but "W,,E" gives an empty name in the middle,
// which ReadLine reports.
std::vector<std::string> KeyNamesOf(std::string_view value) {
    std::vector<std::string> names;
    while (!value.empty()) {
        // Without a comma this is npos, and substr then takes all that is left.
        const std::size_t comma = value.find(',');
        names.emplace_back(Trimmed(value.substr(0, comma)));
        value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
    }
    return names;
}

bool IsDefaultOf(const GameKey& gameKey, SDL_Keycode key) {
    return std::find(gameKey.plainDefaults.begin(), gameKey.plainDefaults.end(), key) !=
           gameKey.plainDefaults.end();
}

// Looks only at the built-in keys; those the player bound are found by BoundGameKey.
std::optional<GameKeyId> HavingByDefault(SDL_Keycode key) {
    for (std::size_t id = 0; id < GameKeyCount; ++id) {
        if (IsDefaultOf(GameKeys[id], key)) {
            return static_cast<GameKeyId>(id);
        }
    }
    return std::nullopt;
}

// The reverse of GameKeyNamed with the prefix put back, so that messages name the setting as the
// player wrote it.
std::string SettingName(GameKeyId id) {
    return std::string("key_") + GameKeys[id].name;
}

// Why the key may not be bound to the game key; empty when it may.
std::string WhyNotBound(SDL_Keycode key, GameKeyId gameKey, const std::vector<KeyBinding>& bound) {
    const std::string name = SDL_GetKeyName(key);
    // Tested first, because such a key would never reach the game however it was bound.
    if (std::find(std::begin(WindowKeys), std::end(WindowKeys), key) != std::end(WindowKeys)) {
        return name + " belongs to the window";
    }
    const std::optional<GameKeyId> owner = HavingByDefault(key);
    // A default key of the same game key passes here, as naming it again does no harm; ReadLine
    // then has nothing to store for it.
    if (owner && *owner != gameKey) {
        return name + " is already " + SettingName(*owner) + "'s own key";
    }
    const std::optional<GameKeyId> bindingOwner = BoundGameKey(bound, key);
    // The owner may be this very game key: in "key_rotate = W, W" the second W is reported as
    // already bound to key_rotate.
    if (bindingOwner) {
        return name + " is already bound to " + SettingName(*bindingOwner);
    }
    return "";
}

// Each name is judged by itself, so a bad one is reported and the others of the line are still
// bound. Bindings are added as they are read, which lets WhyNotBound see those of earlier lines
// and of earlier names in this one.
void ReadLine(const KeyLine& line, BindingsRead& read) {
    for (const std::string& name : KeyNamesOf(line.value)) {
        // An empty name counts as unknown without asking SDL, so a stray comma gets the same
        // message as a misspelt key.
        const SDL_Keycode key = name.empty() ? SDLK_UNKNOWN : SDL_GetKeyFromName(name.c_str());
        if (key == SDLK_UNKNOWN) {
            read.problems.push_back({line.line, SettingName(line.gameKey) + ": no key is named " +
                                                    Quoted(name) +
                                                    " (SDL's key names: Up, W, Keypad 8, ...)"});
            continue;
        }
        const std::string why = WhyNotBound(key, line.gameKey, read.bindings);
        if (!why.empty()) {
            read.problems.push_back(
                {line.line, SettingName(line.gameKey) + ": " + why + "; left out"});
        } else if (!IsDefaultOf(GameKeys[line.gameKey], key)) {
            // Keys that the game key has by default are left out silently: "key_left = Left, H"
            // stores only H.
            read.bindings.push_back({key, line.gameKey});
        }
    }
}

} // namespace

// The match is exact, case included: left is found, Left is not.
std::optional<GameKeyId> GameKeyNamed(std::string_view name) {
    for (std::size_t id = 0; id < GameKeyCount; ++id) {
        if (name == GameKeys[id].name) {
            return static_cast<GameKeyId>(id);
        }
    }
    return std::nullopt;
}

// The order of the lines decides who gets a key. If key_left = H comes before key_right = H, H
// moves left and the second line gets a problem. With key_left = A the key is refused in any
// order, since A is key_next_o's own.
BindingsRead ReadKeyBindings(const std::vector<KeyLine>& lines) {
    BindingsRead read;
    for (const KeyLine& line : lines) {
        ReadLine(line, read);
    }
    return read;
}

// The first match is taken; a list from ReadKeyBindings holds a key at most once. Default keys are
// not in it, so nothing found here does not mean that the key is free.
std::optional<GameKeyId> BoundGameKey(const std::vector<KeyBinding>& bindings, SDL_Keycode key) {
    for (const KeyBinding& binding : bindings) {
        if (binding.key == key) {
            return binding.gameKey;
        }
    }
    return std::nullopt;
}
