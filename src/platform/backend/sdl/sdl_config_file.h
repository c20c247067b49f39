// quarri's config file on disk: written with every default on the first start, read on every
// start, never rewritten.
#pragma once
#include "platform/backend/sdl/sdl_config.h"
#include <filesystem>
#include <string>
#include <vector>

struct LoadedConfig {
    ConfigSettings settings;
    // One line each, naming the file (and the line); the defaults stand in for what failed.
    std::vector<std::string> messages;
};

// Reads the file, or writes the default one when nothing is at its path (its folder made with
// its parents). No file or text stops the start: a problem is a message and the default.
LoadedConfig LoadConfig(const std::filesystem::path& file);
