// The config file's settings of the player's own keys and of the gamepad.
#pragma once
#include "app/window/key_settings.h"
#include "platform/backend/sdl/sdl_controls.h"
#include <string>
#include <string_view>
#include <vector>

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

// The written file's part on keys and the pad: every setting at its default, with comments.
std::string InputDefaultText();
