// The game keys and pad controls under their names in the config file, and the reading of the
// keys the player binds to them.
#pragma once
#include "platform/backend/sdl/sdl_controls.h"
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// In the order of GameKeyId.
struct GameKeyName {
    const char* name; // after "key_" in the config file
    const char*
        defaultKeys; // the keys that give the code without any setting, as the player knows them
    const char* what;
};
extern const std::array<GameKeyName, GameKeyCount> GameKeyNames;

// The game key of that name (without "key_"), or nothing.
std::optional<GameKeyId> GameKeyNamed(std::string_view name);

// Each control's name in the config file, after "pad_" or "pad_menu_".
extern const std::array<const char*, PadControlCount> PadControlNames;
std::optional<PadControl> PadControlNamed(std::string_view name);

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
