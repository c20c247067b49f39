// quarri's config file on disk: written with every default on the first start that is not
// refused, read on every start, and its window settings changed at the end when the player
// changed the window.
#pragma once
#include "app/window/config.h"
#include "app/window/config_update.h"
#include <filesystem>
#include <string>
#include <vector>

struct LoadedConfig {
    ConfigSettings settings;
    // One line each, naming the file (and the line); the defaults stand in for what failed.
    std::vector<std::string> messages;
};

// Reads the file; nothing at its path is the defaults. No file or text stops the start: a problem
// is a message and the default.
LoadedConfig LoadConfig(const std::filesystem::path& file);
// Writes the default file when nothing is at its path, not even a dangling link (its folder made
// with its parents). Returns one line on what failed, empty when nothing did.
std::string WriteFirstConfig(const std::filesystem::path& file);

// Writes the changes into the file, whole under a temporary name beside it and then renamed, so
// a failure leaves the file as it was; a file that is gone is written afresh with the defaults.
// Returns one line on what failed, empty when nothing did.
std::string UpdateConfig(const std::filesystem::path& file,
                         const std::vector<ConfigChange>& changes);
