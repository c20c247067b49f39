// What the window's keys and gamepads give the game: the code of each game key, the keys that give
// it with no setting, and the player's own keys and pad controls as quarri hands them over.
#pragma once
#include <SDL_keycode.h>
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

// In the order of GameKeyCodes.
enum GameKeyId : std::size_t {
    KeyLeft,
    KeyRight,
    KeyDown,
    KeyRotate,
    KeyDrop,
    KeySlowDown,
    KeyPause,
    KeyQuit,
    KeyEnter,
    KeyEscape,
    KeyBackspace,
    KeyNextI,
    KeyNextO,
    KeyNextT,
    KeyNextL,
    KeyNextJ,
    KeyNextS,
    KeyNextZ,
    KeyLevelNext,
    KeyLevelParams,
    GameKeyCount,
};

// One code the game reads: a character, or an extended key's scan code. A key that gives it does
// whatever the code does wherever the game reads it, so one game key can stand for several actions.
struct GameKeyCode {
    bool extended;
    std::uint8_t code;
    // The keys alone that give the code without any setting (Ctrl+PageUp takes no key alone).
    std::array<SDL_Keycode, 2> plainDefaults;
};
extern const std::array<GameKeyCode, GameKeyCount> GameKeyCodes;

// Whether the key alone gives the game key's code without any setting.
bool IsDefaultOf(GameKeyId gameKey, SDL_Keycode key);
// The game key that gives the key's code without any setting, if one does.
std::optional<GameKeyId> HavingByDefault(SDL_Keycode key);
// F1, F9, F11 and F12 belong to the window, which takes them before the game could see them.
bool IsWindowKey(SDL_Keycode key);

// A key of the player's choice that also gives a game key's code, pressed without Ctrl or Alt
// and while no text is typed.
struct KeyBinding {
    SDL_Keycode key;
    GameKeyId gameKey;
    bool operator==(const KeyBinding&) const = default;
};

// The game key a key down gives, if it is bound.
std::optional<GameKeyId> BoundGameKey(const std::vector<KeyBinding>& bindings, SDL_Keycode key);

// Why a key may not be bound to a game key: it is the window's, another game key's own, or bound
// already (to any game key).
struct BindingClash {
    enum Kind { WindowKey, OwnKey, Bound } kind;
    GameKeyId owner; // for OwnKey and Bound
    bool operator==(const BindingClash&) const = default;
};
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
