// quarri's own command line options, which the window takes before the game sees the rest.
#pragma once
#include "platform/backend/sdl/sdl_window.h"
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// integer, fit or sharp; nothing for another word.
std::optional<Scaling> ScalingNamed(std::string_view name);

// Only what the command line gives; the config file fills in the rest.
struct WindowCommandLine {
    WindowStart start;
    std::optional<Scaling> scaling;
    std::optional<int> volumePercent;
    std::string dataFolder; // empty: the XDG one
    std::string configFile; // empty: the XDG one
    std::string recordFile; // empty: last.qrp in the data folder
    std::string playFile;   // empty: the game is played, not a replay shown
    bool help = false;
    bool version = false;
    // Everything that is not a window option, in its order; all after "--" as it is.
    std::vector<std::string> gameArguments;
};

struct WindowOptionError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The window's options begin with "--", which no option or value of the game does, and "-h" is
// "--help". "--help" and "--version" end the reading. Throws WindowOptionError for a bad option,
// and for "--play" beside "--record" or game options: a replay plays with the options it was
// recorded with.
WindowCommandLine ParseWindowCommandLine(const std::vector<std::string>& arguments);

// Lines of the help text about the window's options, after the game's own.
extern const char* const WindowOptionsHelp[14];
