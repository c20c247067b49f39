// main() of quarri: the window's own options and config file, the data folder, then the game in
// the window.
#include "platform/backend/sdl/sdl_config_file.h"
#include "platform/backend/sdl/sdl_folders.h"
#include "platform/backend/sdl/sdl_window.h"
#include "platform/errors.h"
#include "shell/entry.h"
#include "shell/options.h"
#include <cstdio>

constexpr int UsageStatus = 2;

static void PrintLine(const char* text) {
    std::fputs(text, stdout);
    std::fputc('\n', stdout);
}

static void PrintHelp() {
    for (const std::string& text : SyntaxHelp) {
        PrintLine(text.c_str());
    }
    for (const char* text : WindowOptionsHelp) {
        PrintLine(text);
    }
}

static std::filesystem::path ConfigFile(const WindowCommandLine& line) {
    if (!line.configFile.empty()) {
        return line.configFile;
    }
    return UserXdgFolder("XDG_CONFIG_HOME", ".config") / "quarrifex" / "quarri.cfg";
}

static std::filesystem::path DataFolder(const WindowCommandLine& line) {
    if (!line.dataFolder.empty()) {
        return line.dataFolder;
    }
    return UserXdgFolder("XDG_DATA_HOME", ".local/share") / "quarrifex";
}

// The config's settings where the command line gives none; its "/" options before the
// player's, so that the player's come later and win.
static ConfigSettings ReadConfig(WindowCommandLine& line) {
    LoadedConfig config;
    try {
        config = LoadConfig(ConfigFile(line));
    } catch (const FolderError& error) {
        config.messages.push_back(std::string("no config file: ") + error.what());
    }
    for (const std::string& message : config.messages) {
        std::fprintf(stderr, "quarri: %s\n", message.c_str());
    }
    std::vector<std::string> arguments = GameOptionsOf(config.settings);
    arguments.insert(arguments.end(), line.gameArguments.begin(), line.gameArguments.end());
    line.gameArguments = std::move(arguments);
    return config.settings;
}

// Found again from inside the data folder at the end; empty when there is none.
static std::filesystem::path AbsoluteConfigFile(const WindowCommandLine& line) {
    try {
        std::error_code ignored;
        return std::filesystem::absolute(ConfigFile(line), ignored);
    } catch (const FolderError&) {
        return {};
    }
}

// The window as the player left it is how it opens next time; a config file that cannot take it
// costs one line.
static void RememberWindow(const std::filesystem::path& configFile) {
    const std::optional<WindowLeft> window = LastWindow();
    if (!window || configFile.empty()) {
        return;
    }
    const std::string why = UpdateConfig(configFile, WindowChanges(*window));
    if (!why.empty()) {
        std::fprintf(stderr, "quarri: %s\n", why.c_str());
    }
}

int main(int argc, char** argv) {
    // Before anything starts a thread, so that every thread after knows them.
    CatchEndSignals();
    WindowCommandLine line;
    try {
        line = ParseWindowCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const WindowOptionError& error) {
        std::fprintf(stderr, "quarri: %s\n", error.what());
        return UsageStatus;
    }
    if (line.help) {
        PrintHelp();
        return 0;
    }
    if (line.version) {
        PrintLine("quarri " QUARRI_VERSION);
        return 0;
    }
    const ConfigSettings config = ReadConfig(line);
    const std::filesystem::path configFile = AbsoluteConfigFile(line);
    try {
        EnterDataFolder(DataFolder(line));
    } catch (const FolderError& error) {
        std::fprintf(stderr, "quarri: %s\n", error.what());
        return AccessDenied;
    }
    WindowStart start = line.start;
    start.scale = start.scale != 0 ? start.scale : config.scale;
    start.fullscreen = start.fullscreen || config.fullscreen;
    SetWindowStart(start);
    SetScaling(line.scaling ? line.scaling : config.scaling);
    SetSoundVolume(line.volumePercent.value_or(config.volumePercent));
    SetInputSettings(config.input);
    SetPauseOnFocusLoss(config.pauseOnFocusLoss);
    const int status = RunAndReport(std::move(line.gameArguments));
    RememberWindow(configFile);
    return status;
}
