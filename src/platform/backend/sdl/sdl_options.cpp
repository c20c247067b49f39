// The window's own options on the command line of quarri; the game's "/" options pass through.
#include "platform/backend/sdl/sdl_window.h"
#include <string_view>

// Splits the command line between the window and the game. ParseWindowCommandLine keeps arguments
// without a leading "--" for the game, in their order, and tries the plain flags before the
// options that carry a number. Those go through NumberOption, which finds the value in either
// spelling and has WholeNumber check it; a bad one leaves as a WindowOptionError.
const char* const WindowOptionsHelp[5] = {
    "  --scale n    :opens the window at n times 640*480 (1..16; else the largest that fits)",
    "  --volume n   :sound at n percent (0..100, default 100); F9 mutes and unmutes",
    "  --fullscreen :starts in full screen; Alt+Enter or F11 switches, F12 writes a screenshot",
    "  --help       :prints this help",
    "  --version    :prints the version",
};

namespace {

// Digits only, and no more of them than the largest value has, so the sum cannot overflow.
int WholeNumber(std::string_view option, std::string_view text, int low, int high) {
    int value = 0;
    // With a high of 16 at most two characters pass, so "007" is refused although its value would
    // be in range.
    bool digits = !text.empty() && text.size() <= std::to_string(high).size();
    for (char c : text) {
        digits = digits && c >= '0' && c <= '9';
        if (digits) {
            value = value * 10 + (c - '0');
        }
    }
    // An empty text leaves value at 0, which a low of 0 would let through, so digits is tested as
    // well.
    if (!digits || value < low || value > high) {
        throw WindowOptionError(std::string(option) + " needs a whole number from " +
                                std::to_string(low) + " to " + std::to_string(high) + ", not \"" +
                                std::string(text) + "\"");
    }
    return value;
}

// "--name value" or "--name=value"; false when the argument is another option.
bool NumberOption(const std::vector<std::string>& arguments, std::size_t& i, const char* name,
                  int low, int high, int& value) {
    const std::string_view argument = arguments[i];
    const std::string_view option = name;
    if (argument == option) {
        if (i + 1 == arguments.size()) {
            throw WindowOptionError(std::string(option) + " needs a number after it");
        }
        // The index is the caller's own, so moving it on keeps the parsing loop from reading the
        // value again as an argument.
        value = WholeNumber(option, arguments[++i], low, high);
        return true;
    }
    // The "=" must follow the name directly: "--scaled" does not match, while "--scale=" does and
    // fails in WholeNumber on its empty value.
    if (argument.starts_with(option) && argument.size() > option.size() &&
        argument[option.size()] == '=') {
        value = WholeNumber(option, argument.substr(option.size() + 1), low, high);
        return true;
    }
    return false;
}

} // namespace

WindowCommandLine ParseWindowCommandLine(const std::vector<std::string>& arguments) {
    WindowCommandLine line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (!argument.starts_with("--")) {
            line.gameArguments.push_back(arguments[i]);
        } else if (argument == "--") {
            // The "--" itself is dropped; when it comes last, the range is empty.
            line.gameArguments.insert(line.gameArguments.end(), arguments.begin() + i + 1,
                                      arguments.end());
            break;
        } else if (argument == "--help") {
            // Bad options after this one are not reported, as they are never read.
            line.help = true;
            break;
        } else if (argument == "--version") {
            line.version = true;
            break;
        } else if (argument == "--fullscreen") {
            // An option given twice keeps its last value, and a number option is unknown only when
            // both names have declined it.
            line.start.fullscreen = true;
        } else if (!NumberOption(arguments, i, "--scale", 1, LargestScale, line.start.scale) &&
                   !NumberOption(arguments, i, "--volume", 0, LargestVolume, line.volumePercent)) {
            throw WindowOptionError("unknown option " + std::string(argument) +
                                    " (quarri --help lists the options)");
        }
    }
    return line;
}
