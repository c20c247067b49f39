// The window's own options on the command line of quarri; the game's "/" options pass through.
#include "app/window/window_options.h"
#include "app/window/whole_number.h"

// Sorts the arguments of quarri into the window's settings and the list handed on to the game. One
// loop walks the arguments, and each option that takes a value goes through OptionValue, which
// moves the shared index past a value standing in its own argument. The helpers for numbers,
// scaling and paths return false when the argument is not their option, so the loop tries them in
// turn, and throw WindowOptionError when it is but the value is bad. Conflicts between options are
// checked after the loop, when their order no longer matters.
std::optional<Scaling> ScalingNamed(std::string_view name) {
    if (name == "integer") {
        return Scaling::Integer;
    }
    if (name == "fit") {
        return Scaling::Fit;
    }
    if (name == "sharp") {
        return Scaling::Sharp;
    }
    return std::nullopt;
}

// The count is part of the type and must match the declaration in the header; with fewer texts
// than the count, the last entries would be null pointers.
const char* const WindowOptionsHelp[14] = {
    "  --scale n    :opens the window at n times 640*480 (1..16; else as it was left, or the",
    "                largest that fits)",
    "  --scaling m  :integer (whole steps), fit (fills the window) or sharp (fills it, edges",
    "                softened by a pixel, the default)",
    "  --volume n   :sound at n percent (0..100, default 100); F9 mutes and unmutes",
    "  --fullscreen :starts in full screen; Alt+Enter or F11 switches, F12 writes a screenshot",
    "  --data-dir d :plays in folder d (default $XDG_DATA_HOME/quarrifex, else",
    "                ~/.local/share/quarrifex): TopTen.dat, tours, screenshots",
    "  --config f   :reads settings from f (default $XDG_CONFIG_HOME/quarrifex/quarri.cfg, else",
    "                ~/.config/quarrifex/quarri.cfg); the options here win over it",
    "  --record f   :records the run into replay file f (default: last.qrp in the data folder)",
    "  --play f     :shows replay file f: Space pauses, Right/Left double/halve speed, Esc ends",
    "  --help, -h   :prints this help",
    "  --version    :prints the program's version and the game's own version line",
};

namespace {

// The value of "--name value" or "--name=value"; nothing when the argument is another option.
std::optional<std::string> OptionValue(const std::vector<std::string>& arguments, std::size_t& i,
                                       std::string_view option) {
    const std::string_view argument = arguments[i];
    if (argument == option) {
        if (i + 1 == arguments.size()) {
            throw WindowOptionError(std::string(option) + " needs a value after it");
        }
        // Steps i onto the value, so that the caller's loop goes on after it. The value is taken
        // whatever it looks like: in "--config --help" the second word is the path.
        return arguments[++i];
    }
    // The '=' must follow the name at once, so "--volumes=5" is not taken for "--volume".
    // "--volume=" gives an empty text, which the callers refuse.
    if (argument.starts_with(option) && argument.size() > option.size() &&
        argument[option.size()] == '=') {
        return std::string(argument.substr(option.size() + 1));
    }
    return std::nullopt;
}

// True when the argument was this option; value is written only then, after the range check.
bool NumberOption(const std::vector<std::string>& arguments, std::size_t& i, const char* name,
                  int low, int high, int& value) {
    const std::optional<std::string> text = OptionValue(arguments, i, name);
    if (!text) {
        return false;
    }
    const std::optional<int> number = WholeNumberIn(*text, low, high);
    if (!number) {
        throw WindowOptionError(std::string(name) + " needs a whole number from " +
                                std::to_string(low) + " to " + std::to_string(high) + ", not \"" +
                                *text + "\"");
    }
    value = *number;
    return true;
}

bool ScalingOption(const std::vector<std::string>& arguments, std::size_t& i,
                   std::optional<Scaling>& scaling) {
    const std::optional<std::string> text = OptionValue(arguments, i, "--scaling");
    if (!text) {
        return false;
    }
    // A repeated option replaces the earlier choice, so the last one wins.
    scaling = ScalingNamed(*text);
    if (!scaling) {
        throw WindowOptionError("--scaling needs integer, fit or sharp, not \"" + *text + "\"");
    }
    return true;
}

// An empty path would silently mean the default, so it is refused.
bool PathOption(const std::vector<std::string>& arguments, std::size_t& i, const char* name,
                std::string& path) {
    const std::optional<std::string> text = OptionValue(arguments, i, name);
    if (!text) {
        return false;
    }
    if (text->empty()) {
        throw WindowOptionError(std::string(name) + " needs a path, not an empty one");
    }
    path = *text;
    return true;
}

} // namespace

WindowCommandLine ParseWindowCommandLine(const std::vector<std::string>& arguments) {
    WindowCommandLine line;
    // NumberOption needs a plain int to write to; volumePercent stays unset unless the option is
    // given, which keeps it apart from a volume of 0.
    int volume = 0;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // Tested before the "--" prefix, or "-h" would be passed on to the game.
        if (argument == "--help" || argument == "-h") {
            line.help = true;
            break;
        } else if (!argument.starts_with("--")) {
            line.gameArguments.push_back(arguments[i]);
        } else if (argument == "--") {
            // From i + 1, as the "--" itself is dropped: after it even "--scale" goes to the game.
            // With nothing behind it the range is empty.
            line.gameArguments.insert(line.gameArguments.end(), arguments.begin() + i + 1,
                                      arguments.end());
            break;
        } else if (argument == "--version") {
            line.version = true;
            break;
        } else if (argument == "--fullscreen") {
            line.start.fullscreen = true;
        } else if (NumberOption(arguments, i, "--volume", 0, LargestVolume, volume)) {
            line.volumePercent = volume;
        } else if (!NumberOption(arguments, i, "--scale", 1, LargestScale, line.start.scale) &&
                   !ScalingOption(arguments, i, line.scaling) &&
                   !PathOption(arguments, i, "--data-dir", line.dataFolder) &&
                   !PathOption(arguments, i, "--config", line.configFile) &&
                   !PathOption(arguments, i, "--record", line.recordFile) &&
                   !PathOption(arguments, i, "--play", line.playFile)) {
            // Reached only when every helper has returned false.
            throw WindowOptionError("unknown option " + std::string(argument) +
                                    " (quarri --help lists the options)");
        }
    }
    // An empty path means the option was not given, which holds because PathOption refuses empty
    // values. These checks also run after "--help" or "--version" has ended the loop, on what was
    // read before it.
    if (!line.playFile.empty() && !line.recordFile.empty()) {
        throw WindowOptionError("--play and --record do not go together");
    }
    if (!line.playFile.empty() && !line.gameArguments.empty()) {
        throw WindowOptionError("--play takes no game options, as the replay keeps its own, not " +
                                line.gameArguments.front());
    }
    return line;
}
