// What the window's keys and gamepads give the game: the keys that give each game key's code with
// no setting, and the player's own keys and pad controls as quarri hands them over.
#pragma once
#include "platform/game_keys.h"
#include <SDL_keycode.h>
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

// The keys alone that give each game key's code without any setting (Ctrl+PageUp takes no key
// alone).
extern const std::array<std::array<SDL_Keycode, 2>, GameKeyCount> PlainDefaults;

// Whether the key alone gives the game key's code without any setting.
bool IsDefaultOf(GameKeyId gameKey, SDL_Keycode key);
// The game key that gives the key's code without any setting, if one does.
std::optional<GameKeyId> HavingByDefault(SDL_Keycode key);
// F1, F9, F11 and F12 belong to the window, which takes them before the game could see them.
bool IsWindowKey(SDL_Keycode key);

// A key of the player's choice that also gives a game key's code, pressed without Ctrl or Alt
// and while no text is typed.
using KeyBinding = BoundKey<SDL_Keycode>;

// What the window knows of the key, to be added to a game key beside those bound.
KeyToAdd KeyToAddOf(SDL_Keycode key, const std::vector<KeyBinding>& bound);
std::optional<BindingClash> ClashOf(SDL_Keycode key, GameKeyId gameKey,
                                    const std::vector<KeyBinding>& bound);

// The four directions are the D-pad's and the left stick's alike.
enum PadControl : std::size_t {
    PadUp,
    PadDown,
    PadLeft,
    PadRight,
    PadA,
    PadB,
    PadX,
    PadY,
    PadStart,
    PadBack,
    PadLeftShoulder,
    PadRightShoulder,
    PadControlCount,
};
bool IsDirection(PadControl control);

using PadControls = std::array<std::optional<GameKeyId>, PadControlCount>;

// A round is played with the directions moving the piece, A turning it and B dropping it; in the
// menus, the editor and the dialogs the directions are the arrows and A chooses.
struct PadMap {
    PadControls round;
    PadControls menus;
    bool operator==(const PadMap&) const = default;
};
PadMap DefaultPadMap();

// What the control gives where the game is now, if anything.
std::optional<GameKeyId> PadGameKey(const PadMap& map, bool inRound, PadControl control);

// A keyboard's typematic pace by default: 500 ms, then 11 a second.
struct RepeatPace {
    std::chrono::milliseconds delay{500};
    int perSecond = 11; // 0: no repeat
    bool operator==(const RepeatPace&) const = default;
};

// A default-constructed InputSettings is the keys without any setting and the pad's defaults.
struct InputSettings {
    std::vector<KeyBinding> keys;
    PadMap pad = DefaultPadMap();
    RepeatPace padRepeat;
    bool operator==(const InputSettings&) const = default;
};

// The window's keys and pad from now on.
void SetInputSettings(const InputSettings& settings);

// Called with the keys and pad as they are each time the player changes them on the window's
// controls screen (F1), to be kept.
using ControlsChanged = void (*)(const InputSettings& settings);
void SetControlsChanged(ControlsChanged changed);
