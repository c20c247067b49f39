// The config file's settings of the player's own keys and of the gamepad.
#pragma once
#include "platform/backend/sdl/sdl_key_bindings.h"
#include "platform/backend/sdl/sdl_pad_map.h"
#include <string>
#include <string_view>
#include <vector>

// A default-constructed InputSettings is today's keys and the pad's defaults.
struct InputSettings {
    std::vector<KeyBinding> keys;
    PadMap pad = DefaultPadMap();
    RepeatPace padRepeat;
    bool operator==(const InputSettings&) const = default;
};

// key_ and pad_ settings are read together, once the whole file is, as a key may be bound only
// once in it.
bool IsInputSetting(std::string_view name);
struct InputLine {
    int line;
    std::string name;
    std::string value;
};

struct InputReading {
    InputSettings settings;
    std::vector<BindingProblem> problems;
};
InputReading ReadInputSettings(const std::vector<InputLine>& lines);

// The window's keys and pad from now on.
void SetInputSettings(const InputSettings& settings);

// The written file's part on keys and the pad: every setting at its default, with comments.
std::string InputDefaultText();
