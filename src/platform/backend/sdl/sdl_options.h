// The window's own options on the command line of quarri; the game's "/" options pass through.
#pragma once
#include "platform/backend/sdl/sdl_video.h"
#include <stdexcept>
#include <string>
#include <vector>

constexpr int LargestScale = 16;

struct WindowCommandLine {
    WindowStart start;
    bool help = false;
    bool version = false;
    // Everything that is not a window option, in its order; all after "--" as it is.
    std::vector<std::string> gameArguments;
};

struct WindowOptionError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The window's options begin with "--", which no option or value of the game does. "--help" and
// "--version" end the reading. Throws WindowOptionError for a bad option.
WindowCommandLine ParseWindowCommandLine(const std::vector<std::string>& arguments);

// Lines of the help text about the window's options, after the game's own.
extern const char* const WindowOptionsHelp[4];
