// The window's own options on the command line of quarri; the game's "/" options pass through.
#include "platform/backend/sdl/sdl_window.h"
#include <string_view>

const char* const WindowOptionsHelp[4] = {
    "  --scale n    :opens the window at n times 640*480 (1..16; else the largest that fits)",
    "  --fullscreen :starts in full screen; Alt+Enter or F11 switches, F12 writes a screenshot",
    "  --help       :prints this help",
    "  --version    :prints the version",
};

namespace {

int ScaleValue(std::string_view text) {
    int value = 0;
    bool digits = !text.empty() && text.size() <= 2;
    for (char c : text) {
        digits = digits && c >= '0' && c <= '9';
        if (digits) {
            value = value * 10 + (c - '0');
        }
    }
    if (!digits || value < 1 || value > LargestScale) {
        throw WindowOptionError("--scale needs a whole number from 1 to " +
                                std::to_string(LargestScale) + ", not \"" + std::string(text) +
                                "\"");
    }
    return value;
}

} // namespace

WindowCommandLine ParseWindowCommandLine(const std::vector<std::string>& arguments) {
    WindowCommandLine line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (!argument.starts_with("--")) {
            line.gameArguments.push_back(arguments[i]);
        } else if (argument == "--") {
            line.gameArguments.insert(line.gameArguments.end(), arguments.begin() + i + 1,
                                      arguments.end());
            break;
        } else if (argument == "--help") {
            line.help = true;
            break;
        } else if (argument == "--version") {
            line.version = true;
            break;
        } else if (argument == "--fullscreen") {
            line.start.fullscreen = true;
        } else if (argument == "--scale") {
            if (i + 1 == arguments.size()) {
                throw WindowOptionError("--scale needs a number after it");
            }
            line.start.scale = ScaleValue(arguments[++i]);
        } else if (argument.starts_with("--scale=")) {
            line.start.scale = ScaleValue(argument.substr(8));
        } else {
            throw WindowOptionError("unknown option " + std::string(argument) +
                                    " (quarri --help lists the options)");
        }
    }
    return line;
}
