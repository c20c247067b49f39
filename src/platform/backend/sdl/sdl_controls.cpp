// The keys that give each game key's code by default, the window's own keys, and what the pad's
// controls give.
#include "platform/backend/sdl/sdl_controls.h"
#include <algorithm>

// Indexed by GameKeyId, so the rows must keep that enum's order. Slots left out are 0, which is
// SDLK_UNKNOWN.
const std::array<std::array<SDL_Keycode, 2>, GameKeyCount> PlainDefaults{{
    {SDLK_LEFT, SDLK_KP_4},
    {SDLK_RIGHT, SDLK_KP_6},
    {SDLK_DOWN, SDLK_KP_2},
    {SDLK_UP, SDLK_KP_8},
    {SDLK_PAGEDOWN, SDLK_KP_3},
    {},
    {SDLK_p},
    {SDLK_q},
    {SDLK_RETURN, SDLK_KP_ENTER},
    {SDLK_ESCAPE},
    {SDLK_BACKSPACE},
    {SDLK_SPACE},
    {SDLK_a},
    {SDLK_z},
    {SDLK_s},
    {SDLK_x},
    {SDLK_d},
    {SDLK_c},
    {SDLK_n},
    {SDLK_m},
}};

namespace {

constexpr SDL_Keycode WindowKeys[] = {SDLK_F1, SDLK_F9, SDLK_F11, SDLK_F12};

} // namespace

bool IsDefaultOf(GameKeyId gameKey, SDL_Keycode key) {
    const std::array<SDL_Keycode, 2>& keys = PlainDefaults[gameKey];
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Searches the rows in id order and gives the first match; SDLK_KP_6, for example, is found in the
// second row, id 1.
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

KeyToAdd KeyToAddOf(SDL_Keycode key, const std::vector<KeyBinding>& bound) {
    return {IsWindowKey(key), HavingByDefault(key), BoundGameKey(bound, key)};
}

// The KeyToAdd argument picks the other overload, so this one only gathers the facts about the key
// and leaves the decision to that rule.
std::optional<BindingClash> ClashOf(SDL_Keycode key, GameKeyId gameKey,
                                    const std::vector<KeyBinding>& bound) {
    return ClashOf(KeyToAddOf(key, bound), gameKey);
}

// Relies on the directions being the first four values of PadControl, 0 to 3; a control inserted
// before PadRight would count as a direction too.
bool IsDirection(PadControl control) {
    return control <= PadRight;
}
// Controls not named here stay empty and give nothing, such as PadUp in a round or PadB in the
// menus. PadUp gives KeyRotate in the menus because that game key's code serves there as the up
// arrow.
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

// The control indexes the array unchecked, so it must be below PadControlCount. By default PadA
// gives KeyRotate in a round and KeyEnter elsewhere.
std::optional<GameKeyId> PadGameKey(const PadMap& map, bool inRound, PadControl control) {
    return (inRound ? map.round : map.menus)[control];
}
