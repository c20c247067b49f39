// The settings of quarri's config file: what each means, its default, and the reading of the
// file's text. The file itself is read and written elsewhere, so that this part is pure.
#pragma once
#include "app/window/input_settings.h"
#include "platform/backend/sdl/sdl_window.h"
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A default-constructed ConfigSettings is quarri without a config file.
struct ConfigSettings {
    int scale = 0;   // 0 for `size`
    WindowSize size; // 0 x 0 for the largest that fits the desktop
    bool fullscreen = false;
    std::optional<Scaling> scaling; // nothing: sharp
    int volumePercent = LargestVolume;
    bool intro = true;
    bool sound = true;
    bool slowMachine = false;
    // Red, green and blue, 0..63 each; nothing for the game's own colour.
    std::optional<std::array<int, 3>> panelColour;
    InputSettings input;
    bool pauseOnFocusLoss = true;
    bool operator==(const ConfigSettings&) const = default;
};

struct ConfigProblem {
    int line; // counted from 1
    std::string what;
    bool operator==(const ConfigProblem&) const = default;
};

struct ConfigReading {
    ConfigSettings settings;
    std::vector<ConfigProblem> problems;
};

// "name = value" lines, blank lines and "#" comment lines, LF or CRLF. A line that does not
// read leaves its setting at the default and is one problem; no text makes the reading fail.
ConfigReading ParseConfig(std::string_view text);

// What a first start writes: every setting at its default, each after a comment on what it does.
std::string DefaultConfigText();

// The game's "/" options that the settings stand for, to go before the player's own.
std::vector<std::string> GameOptionsOf(const ConfigSettings& settings);
