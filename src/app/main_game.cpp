// main() of quarri: the window's own options and config file, the data folder, then the game in
// the window.
#include "platform/backend/sdl/sdl_config_file.h"
#include "platform/backend/sdl/sdl_folders.h"
#include "platform/backend/sdl/sdl_window.h"
#include "platform/errors.h"
#include "platform/process.h"
#include "shell/entry.h"
#include "shell/options.h"
#include <cstdio>
#include <optional>

constexpr int UsageStatus = 2;

static void PrintHelp() {
    WriteLine("usage: quarri [window options] [game options]");
    for (const char* text : WindowOptionsHelp) {
        WriteLine(text);
    }
    WriteLine("");
    for (const std::string& text : SyntaxHelp) {
        WriteLine(text);
    }
}

// "/?" and "/nf" print their help and end wherever they stand, before any other argument is
// judged: the game's own reading finds them, values of options included, as it does in the game.
static std::optional<int> GameHelpStatus(const std::vector<std::string>& arguments) {
    SetArguments(arguments);
    try {
        ReadOptions();
    } catch (const ProgramEnd& end) {
        return end.status;
    }
    return std::nullopt;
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
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (const std::optional<int> status = GameHelpStatus(arguments)) {
        return *status;
    }
    WindowCommandLine line;
    try {
        line = ParseWindowCommandLine(arguments);
    } catch (const WindowOptionError& error) {
        ReportFailure(std::string("quarri: ") + error.what());
        return UsageStatus;
    }
    if (line.help) {
        PrintHelp();
        return 0;
    }
    if (line.version) {
        WriteLine("quarri " QUARRI_VERSION);
        return 0;
    }
    const ConfigSettings config = ReadConfig(line);
    const std::filesystem::path configFile = AbsoluteConfigFile(line);
    try {
        EnterDataFolder(DataFolder(line));
    } catch (const FolderError& error) {
        ReportFailure(std::string("quarri: ") + error.what());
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
