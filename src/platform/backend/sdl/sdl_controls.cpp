// The code each game key gives, the window's own keys, and what the pad's controls give.
#include "platform/backend/sdl/sdl_controls.h"
#include "platform/keyboard.h"
#include <algorithm>

const std::array<GameKeyCode, GameKeyCount> GameKeyCodes{{
    {true, ScanLeft, {SDLK_LEFT, SDLK_KP_4}},
    {true, ScanRight, {SDLK_RIGHT, SDLK_KP_6}},
    {true, ScanDown, {SDLK_DOWN, SDLK_KP_2}},
    {true, ScanUp, {SDLK_UP, SDLK_KP_8}},
    {true, ScanPgDn, {SDLK_PAGEDOWN, SDLK_KP_3}},
    {true, ScanCtrlPgUp, {}},
    {false, 'p', {SDLK_p}},
    {false, 'q', {SDLK_q}},
    {false, 13, {SDLK_RETURN, SDLK_KP_ENTER}},
    {false, 27, {SDLK_ESCAPE}},
    {false, 8, {SDLK_BACKSPACE}},
    {false, ' ', {SDLK_SPACE}},
    {false, 'a', {SDLK_a}},
    {false, 'z', {SDLK_z}},
    {false, 's', {SDLK_s}},
    {false, 'x', {SDLK_x}},
    {false, 'd', {SDLK_d}},
    {false, 'c', {SDLK_c}},
    {false, 'n', {SDLK_n}},
    {false, 'm', {SDLK_m}},
}};

namespace {

constexpr SDL_Keycode WindowKeys[] = {SDLK_F1, SDLK_F9, SDLK_F11, SDLK_F12};

} // namespace

bool IsDefaultOf(GameKeyId gameKey, SDL_Keycode key) {
    const std::array<SDL_Keycode, 2>& keys = GameKeyCodes[gameKey].plainDefaults;
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

std::optional<GameKeyId> HavingByDefault(SDL_Keycode key) {
    for (std::size_t id = 0; id < GameKeyCount; ++id) {
        if (IsDefaultOf(static_cast<GameKeyId>(id), key)) {
            return static_cast<GameKeyId>(id);
        }
    }
    return std::nullopt;
}

bool IsWindowKey(SDL_Keycode key) {
    return std::find(std::begin(WindowKeys), std::end(WindowKeys), key) != std::end(WindowKeys);
}

std::optional<GameKeyId> BoundGameKey(const std::vector<KeyBinding>& bindings, SDL_Keycode key) {
    for (const KeyBinding& binding : bindings) {
        if (binding.key == key) {
            return binding.gameKey;
        }
    }
    return std::nullopt;
}

std::optional<BindingClash> ClashOf(SDL_Keycode key, GameKeyId gameKey,
                                    const std::vector<KeyBinding>& bound) {
    if (IsWindowKey(key)) {
        return BindingClash{BindingClash::WindowKey, gameKey};
    }
    const std::optional<GameKeyId> owner = HavingByDefault(key);
    if (owner && *owner != gameKey) {
        return BindingClash{BindingClash::OwnKey, *owner};
    }
    if (const std::optional<GameKeyId> bindingOwner = BoundGameKey(bound, key)) {
        return BindingClash{BindingClash::Bound, *bindingOwner};
    }
    return std::nullopt;
}

bool IsDirection(PadControl control) {
    return control <= PadRight;
}
PadMap DefaultPadMap() {
    PadMap map;
    map.round[PadDown] = KeyDown;
    map.round[PadLeft] = KeyLeft;
    map.round[PadRight] = KeyRight;
    map.round[PadA] = KeyRotate;
    map.round[PadB] = KeyDrop;
    map.round[PadStart] = KeyPause;
    map.round[PadBack] = KeyEscape;
    map.menus[PadUp] = KeyRotate;
    map.menus[PadDown] = KeyDown;
    map.menus[PadLeft] = KeyLeft;
    map.menus[PadRight] = KeyRight;
    map.menus[PadA] = KeyEnter;
    map.menus[PadBack] = KeyEscape;
    return map;
}

std::optional<GameKeyId> PadGameKey(const PadMap& map, bool inRound, PadControl control) {
    return (inRound ? map.round : map.menus)[control];
}
