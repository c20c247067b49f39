// main() of quarri: the window's own options and config file, the data folder, then the game in
// the window, recorded, or a replay shown in it.
#include "app/kept_replays.h"
#include "app/replay_viewing.h"
#include "app/window/config_file.h"
#include "app/window/folders.h"
#include "app/window/replay_files.h"
#include "app/window/replay_start.h"
#include "app/window/window_options.h"
#include "platform/errors.h"
#include "platform/graphics.h"
#include "platform/process.h"
#include "platform/replay.h"
#include "platform/replay_format.h"
#include "shell/entry.h"
#include "shell/options.h"
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <unistd.h>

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

// The first start that is not refused leaves the config file with every default, for the player
// to find and change; a refused one leaves nothing behind.
static void WriteFirstConfigOf(const std::filesystem::path& configFile) {
    if (configFile.empty()) {
        return;
    }
    const std::string why = WriteFirstConfig(configFile);
    if (!why.empty()) {
        std::fprintf(stderr, "quarri: %s\n", why.c_str());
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

// The keys and pad the player changed on the controls screen go into the config file at once, so
// that a run that ends in any way keeps them; the config's keys and pad as last written.
static std::filesystem::path controlsConfigFile;
static InputSettings controlsWritten;

static void KeepControls(const InputSettings& input) {
    const std::string why = UpdateConfig(controlsConfigFile, InputChanges(controlsWritten, input));
    if (!why.empty()) {
        std::fprintf(stderr, "quarri: %s\n", why.c_str());
        return;
    }
    controlsWritten = input;
}

// A file that could not be written would be found out only when the game is over; nor would a
// device or a pipe keep the replay.
static std::string RecordFileProblem(const std::filesystem::path& file) {
    std::error_code failed;
    const std::filesystem::file_status status = std::filesystem::status(file, failed);
    if (std::filesystem::is_directory(status)) {
        return std::strerror(EISDIR);
    }
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        return "not a regular file";
    }
    if (access(file.parent_path().c_str(), W_OK | X_OK) != 0) {
        return std::strerror(errno);
    }
    return "";
}

// The fresh folder a replay plays in, with the files the recorded run read; gone at the end.
static std::optional<ReplayFolder> playFolder;

static void RemovePlayFolder(int) {
    playFolder.reset();
}

// Where the player jumped back to: the game's run cannot go back, so the replay is shown again by
// a fresh program, from the folder quarri was started in.
static std::optional<ReplayStart> jumpedBack;
static std::filesystem::path startFolder;

// A replay that the game stops following stops the run with one line, the window closed first; a
// jump back ends this run of it, to be shown again.
static int RunReplay(const std::string& file, const ReplayHeader& header) {
    try {
        std::string problem;
        const int status = PlayToTheEnd(header, ReplayEndedByViewer, problem);
        if (!problem.empty()) {
            ReportFailure("quarri: " + file + ": " + problem);
        }
        return status;
    } catch (const ReplayJumpBack& jump) {
        jumpedBack = jump.start;
        StopReplay();
        CloseGraph();
        return 0;
    }
}

// The moment a jump back shows the replay from, handed on by the program before; the programs the
// game starts know nothing of it.
static ReplayStart HandedOnStart() {
    const char* text = std::getenv(ReplayStartVariable);
    const std::optional<ReplayStart> start = ReplayStartIn(text != nullptr ? text : "");
    unsetenv(ReplayStartVariable);
    return start.value_or(ReplayStart{});
}

// The same command line again, with the moment to show from.
static int ShowAgainFrom(const ReplayStart& start, char** argv) {
    if (setenv(ReplayStartVariable, ReplayStartText(start).c_str(), 1) == 0 &&
        chdir(startFolder.c_str()) == 0) {
        execv("/proc/self/exe", argv);
    }
    ReportFailure(std::string("quarri: cannot jump back in the replay: ") + std::strerror(errno));
    return AccessDenied;
}

// A replay plays in a fresh folder of its own, so that the player's top ten and tours are never
// touched; F12 still writes into the data folder.
static int PlayReplay(const WindowCommandLine& line, const std::filesystem::path& configFile) {
    const std::string& file = line.playFile;
    SetEndOfRun(RemovePlayFolder);
    ReplayHeader header;
    ReplayTimes times;
    try {
        LoadedReplay replay = ReadReplayFile(file);
        header = HeaderOf(replay);
        times = TimesOf(replay);
        playFolder.emplace(replay);
        StartPlayback(std::move(replay));
    } catch (const ReplayError& error) {
        RemovePlayFolder(0);
        ReportFailure("quarri: " + file + ": " + error.what());
        return UsageStatus;
    } catch (const RunTimeError& error) {
        RemovePlayFolder(0);
        ReportFailure(DescribeRunTimeError(error));
        return error.code;
    }
    try {
        SetScreenshotFolder(std::filesystem::absolute(DataFolder(line)));
    } catch (const FolderError&) {
        SetScreenshotFolder(std::filesystem::current_path());
    }
    std::error_code failed;
    startFolder = std::filesystem::current_path(failed);
    if (chdir(playFolder->Path().c_str()) != 0) {
        RemovePlayFolder(0);
        ReportFailure(std::string("quarri: cannot play in a folder of its own: ") +
                      std::strerror(errno));
        return AccessDenied;
    }
    WriteFirstConfigOf(configFile);
    ShowReplayInWindow(times, HandedOnStart());
    const int status = RunReplay(file, header);
    StopReplay();
    RemovePlayFolder(status);
    return status;
}

// The game itself, in the data folder, recorded.
static int PlayGame(WindowCommandLine& line, const std::filesystem::path& configFile) {
    std::string recordFile = LastReplayFile;
    if (!line.recordFile.empty()) {
        recordFile = std::filesystem::absolute(line.recordFile).string();
        const std::string problem = RecordFileProblem(recordFile);
        if (!problem.empty()) {
            ReportFailure("quarri: cannot record into " + line.recordFile + ": " + problem);
            return AccessDenied;
        }
    }
    try {
        EnterDataFolder(DataFolder(line));
    } catch (const FolderError& error) {
        ReportFailure(std::string("quarri: ") + error.what());
        return AccessDenied;
    }
    WriteFirstConfigOf(configFile);
    KeepEveryReplayOfTheRun(std::move(recordFile), line.gameArguments);
    return RunAndReport(std::move(line.gameArguments));
}

int main(int argc, char** argv) {
    // Before anything starts a thread, so that every thread after knows them.
    IgnoreBrokenPipes();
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
        WriteLine(VersionText("quarri"));
        return 0;
    }
    const ConfigSettings config = ReadConfig(line);
    const std::filesystem::path configFile = AbsoluteConfigFile(line);
    // A scale of the command line wins over the config's scale or size.
    WindowStart start = line.start;
    if (start.scale == 0) {
        start.scale = config.scale;
        start.size = config.size;
    }
    start.fullscreen = start.fullscreen || config.fullscreen;
    SetWindowStart(start);
    SetScaling(line.scaling ? line.scaling : config.scaling);
    SetSoundVolume(line.volumePercent.value_or(config.volumePercent));
    SetInputSettings(config.input);
    if (!configFile.empty()) {
        controlsConfigFile = configFile;
        controlsWritten = config.input;
        SetControlsChanged(KeepControls);
    }
    SetPauseOnFocusLoss(config.pauseOnFocusLoss);
    const int status =
        line.playFile.empty() ? PlayGame(line, configFile) : PlayReplay(line, configFile);
    RememberWindow(configFile);
    if (jumpedBack) {
        return ShowAgainFrom(*jumpedBack, argv);
    }
    return status;
}
