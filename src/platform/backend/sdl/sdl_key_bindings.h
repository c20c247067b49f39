// The codes the game reads, each under its name in the config file, and the keys of the player's
// choice that give them as well.
#pragma once
#include <SDL_keycode.h>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// In the order of GameKeys.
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
// whatever the code does wherever the game reads it, so one name can stand for several actions.
struct GameKey {
    const char* name; // after "key_" in the config file
    bool extended;
    std::uint8_t code;
    // The keys that give the code without any setting, as the player knows them, and those of
    // them that a binding may not take (Ctrl+PageUp takes no key alone).
    const char* defaultKeys;
    std::array<SDL_Keycode, 2> plainDefaults;
    const char* what;
};
extern const std::array<GameKey, GameKeyCount> GameKeys;

// The game key of that name (without "key_"), or nothing.
std::optional<GameKeyId> GameKeyNamed(std::string_view name);

// A key of the player's choice that also gives a game key's code, pressed without Ctrl or Alt
// and while no text is typed.
struct KeyBinding {
    SDL_Keycode key;
    GameKeyId gameKey;
    bool operator==(const KeyBinding&) const = default;
};

// A config line that gives a game key more keys: its number and its value.
struct KeyLine {
    int line;
    GameKeyId gameKey;
    std::string value;
};

struct BindingProblem {
    int line;
    std::string what;
    bool operator==(const BindingProblem&) const = default;
};

struct BindingsRead {
    std::vector<KeyBinding> bindings;
    std::vector<BindingProblem> problems;
};

// SDL's key names in any letter case, apart by commas; a game key's own default keys may be named
// and change nothing. An unknown name, a key of the window's own, a key that another game key has
// by default and a key bound on an earlier line or earlier in the line are each a problem, and
// that key is left as it was.
BindingsRead ReadKeyBindings(const std::vector<KeyLine>& lines);

// The game key a key down gives, if it is bound.
std::optional<GameKeyId> BoundGameKey(const std::vector<KeyBinding>& bindings, SDL_Keycode key);
