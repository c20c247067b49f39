// The settings of quarri's config file: what each means, its default, and the reading of the
// file's text.
#include "app/window/config.h"
#include "app/window/config_words.h"
#include "app/window/whole_number.h"
#include "app/window/window_options.h"
#include "platform/graphics.h"
#include <algorithm>

namespace {

// Turns config text into a ConfigSettings plus a list of problems by line, and turns settings back
// into text and game options. One table drives both directions: ParseConfig splits the text and
// ReadLine looks each name up in the table to reach its reader or its yes-or-no field, while
// DefaultConfigText prints the same entries. A line that does not read is reported and the reading
// goes on, so one mistake costs only its own setting. Lines for keys and the gamepad are gathered
// on the way and read together after the last line.
constexpr int LargestColour = 63;

// Only the exact lower-case words count, and a refused value leaves the setting as it was.
bool ReadYesOrNo(std::string_view value, bool& setting) {
    if (value != "yes" && value != "no") {
        return false;
    }
    setting = value == "yes";
    return true;
}

// A width and a height apart by an x, from the screen's size to its largest scale.
std::optional<WindowSize> WindowSizeIn(std::string_view value) {
    // For 1024x768 the x is at 4, so 1024 is checked as the width and 768 as the height, each
    // against its own range.
    const std::size_t by = value.find('x');
    if (by == std::string_view::npos) {
        return std::nullopt;
    }
    const std::optional<int> width =
        WholeNumberIn(value.substr(0, by), ScreenWidth, ScreenWidth * LargestScale);
    const std::optional<int> height =
        WholeNumberIn(value.substr(by + 1), ScreenHeight, ScreenHeight * LargestScale);
    if (!width || !height) {
        return std::nullopt;
    }
    return WindowSize{*width, *height};
}

// Takes three forms: the word fit, a multiple of the picture, or a window size.
bool ReadScale(std::string_view value, ConfigSettings& settings) {
    const std::optional<int> scale = WholeNumberIn(value, 1, LargestScale);
    const std::optional<WindowSize> size = WindowSizeIn(value);
    if (value != "fit" && !scale && !size) {
        return false;
    }
    // Both fields are written whichever form was read, so a later line fully replaces an earlier
    // one: 2 gives scale 2 and an empty size, 1024x768 gives scale 0 and that size, and fit gives
    // scale 0 and an empty size.
    settings.scale = scale.value_or(0);
    settings.size = size.value_or(WindowSize{});
    return true;
}

bool ReadScaling(std::string_view value, ConfigSettings& settings) {
    const std::optional<Scaling> scaling = ScalingNamed(value);
    if (value == "auto" || scaling) {
        settings.scaling = scaling;
        return true;
    }
    return false;
}

bool ReadVolume(std::string_view value, ConfigSettings& settings) {
    const std::optional<int> volume = WholeNumberIn(value, 0, LargestVolume);
    if (volume) {
        settings.volumePercent = *volume;
    }
    return volume.has_value();
}

// Three numbers apart by blanks.
bool ReadPanelColour(std::string_view value, ConfigSettings& settings) {
    if (value == "default") {
        settings.panelColour.reset();
        return true;
    }
    // Filled apart from the settings, so a value refused at its second or third number leaves the
    // earlier colour whole.
    std::array<int, 3> colour{};
    for (int& component : colour) {
        std::size_t end = 0;
        while (end < value.size() && !IsBlank(value[end])) {
            ++end;
        }
        const std::optional<int> number = WholeNumberIn(value.substr(0, end), 0, LargestColour);
        if (!number) {
            return false;
        }
        component = *number;
        // Drops the blanks between numbers so that the next round starts on a digit: 0 30 30
        // becomes 30 30, then 30, then nothing.
        value = Trimmed(value.substr(end));
    }
    // Anything left after the third number, such as the 5 of 0 30 30 5, refuses the whole value.
    if (!value.empty()) {
        return false;
    }
    settings.panelColour = colour;
    return true;
}

// One row of the table. Either flag or read must be set, since ReadLine calls read whenever flag
// is null.
struct Setting {
    const char* name;
    const char* comment; // lines of the written file, each after "# "
    // Only text for the written file. Parsing does not apply it: a setting the file leaves out
    // keeps the value ConfigSettings starts with, so the two must agree.
    const char* byDefault;
    // Completes the message "volume must be ..., not ...", so it is worded to follow "must be".
    const char* expected;
    // A yes or no setting is only its field; any other reads its value.
    bool (*read)(std::string_view value, ConfigSettings& settings);
    bool ConfigSettings::*flag = nullptr;
};

// The order here is the order in the written file and in the list of known names. The limits in
// these texts are typed by hand, so they must change along with LargestScale, LargestVolume,
// LargestColour and the screen's size.
const Setting Known[] = {
    {"scale",
     "The window's size: fit, the largest that fits the desktop in the picture's shape (by\n"
     "whole scales for integer scaling); a whole number from 1 to 16, that many times\n"
     "640 x 480 (like --scale); or a width and height such as 1024x768, which is what a\n"
     "window you resized is remembered as. Default: fit.",
     "fit", "fit, a whole number from 1 to 16 or a size from 640x480 to 10240x7680", ReadScale},
    {"fullscreen", "yes starts in full screen (like --fullscreen). Default: no.", "no", "yes or no",
     nullptr, &ConfigSettings::fullscreen},
    {"scaling",
     "How the picture is enlarged (like --scaling): integer, by whole steps with square\n"
     "pixels; fit, as large as the window or screen allows, some pixels a row or column\n"
     "wider than others; sharp, as large, all pixels alike, their edges softened over at\n"
     "most one pixel of the display; or auto, the game's choice: sharp. Default: auto.",
     "auto", "auto, integer, fit or sharp", ReadScaling},
    {"volume", "The sound in percent, 0 to 100 (like --volume). Default: 100.", "100",
     "a whole number from 0 to 100", ReadVolume},
    {"intro", "no skips the title presentation (like /nointro). Default: yes.", "yes", "yes or no",
     nullptr, &ConfigSettings::intro},
    {"sound", "no plays without sound effects (like /nosound). Default: yes.", "yes", "yes or no",
     nullptr, &ConfigSettings::sound},
    {"slow_machine",
     "yes makes the game lighter for a slow machine: 15 x 15 cells and faster\n"
     "animations (like /386). Default: no.",
     "no", "yes or no", nullptr, &ConfigSettings::slowMachine},
    {"panel_colour",
     "The panel's colour as red green blue, 0 to 63 each, e.g. 0 30 30 (like /sr /sg /sb),\n"
     "or default: the game's own. Default: default.",
     "default", "default or three whole numbers from 0 to 63 (red green blue)", ReadPanelColour},
    {"pause_on_focus_loss",
     "yes stops the game's clock and sound while the window is unfocused or minimised;\n"
     "the game goes on where it stood when the window is back. Default: yes.",
     "yes", "yes or no", nullptr, &ConfigSettings::pauseOnFocusLoss},
};

const Setting* Find(std::string_view name) {
    for (const Setting& setting : Known) {
        if (name == setting.name) {
            return &setting;
        }
    }
    return nullptr;
}

std::string KnownNames() {
    std::string names;
    for (const Setting& setting : Known) {
        names += names.empty() ? "" : ", ";
        names += setting.name;
    }
    return names;
}

// Why the line does not read; empty when it does, holds no setting or holds a key or pad setting,
// which is put aside in `input` for later.
std::string ReadLine(std::string_view line, int number, ConfigSettings& settings,
                     std::vector<InputLine>& input) {
    line = Trimmed(line);
    if (line.empty() || line.front() == '#') {
        return "";
    }
    // The first equals sign divides the line, so a value may hold further ones. A # after a value
    // does not start a comment: "intro = no # quick" is refused, as its value is not just no.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        return "expected name = value, not " + Quoted(line);
    }
    const std::string_view name = Trimmed(line.substr(0, equals));
    const std::string_view value = Trimmed(line.substr(equals + 1));
    // Must come before the table is searched, which would report these names as unknown. The
    // line's number goes along so that a later problem can still name its line.
    if (IsInputSetting(name)) {
        input.push_back({number, std::string(name), std::string(value)});
        return "";
    }
    const Setting* setting = Find(name);
    if (setting == nullptr) {
        return "unknown setting " + Quoted(name) + " (the settings are " + KnownNames() +
               " and those of the keys and the gamepad)";
    }
    const bool read = setting->flag != nullptr ? ReadYesOrNo(value, settings.*setting->flag)
                                               : setting->read(value, settings);
    if (!read) {
        return std::string(setting->name) + " must be " + setting->expected + ", not " +
               Quoted(value);
    }
    return "";
}

} // namespace

// Lines are counted from 1, blank ones and comments included. When a setting is repeated, the last
// line that reads wins.
ConfigReading ParseConfig(std::string_view text) {
    ConfigReading reading;
    std::vector<InputLine> input;
    int number = 0;
    while (!text.empty()) {
        ++number;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline is taken whole and ends the loop; otherwise the text goes
        // on just past the newline.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Lets a file with Windows line endings read the same.
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        std::string why = ReadLine(line, number, reading.settings, input);
        if (!why.empty()) {
            reading.problems.push_back({number, std::move(why)});
        }
    }
    InputReading keysAndPad = ReadInputSettings(input);
    reading.settings.input = std::move(keysAndPad.settings);
    for (BindingProblem& problem : keysAndPad.problems) {
        reading.problems.push_back({problem.line, std::move(problem.what)});
    }
    std::stable_sort(
        reading.problems.begin(), reading.problems.end(),
        [](const ConfigProblem& a, const ConfigProblem& b) { return a.line < b.line; });
    return reading;
}

std::string DefaultConfigText() {
    std::string text = "# Settings of quarri, the window of Quarrifex (man quarri). One \"name = "
                       "value\" a line;\n# a line that starts with # is a comment. The options "
                       "of the command line win over\n# these. When you resize the window or "
                       "switch full screen, scale and\n# fullscreen are written back as you left "
                       "them.\n";
    for (const Setting& setting : Known) {
        text += "\n# ";
        // Each newline within a comment becomes a new line starting with #, as ReadLine would
        // otherwise take the rest of the comment for a setting.
        for (const char* c = setting.comment; *c != '\0'; ++c) {
            text += *c == '\n' ? std::string("\n# ") : std::string(1, *c);
        }
        text += std::string("\n") + setting.name + " = " + setting.byDefault + "\n";
    }
    return text + InputDefaultText();
}

// Gives only departures from the game's own behaviour, so settings with intro and sound on, a fast
// machine and no panel colour give an empty list. Scale, volume and the other window settings are
// not passed on here.
std::vector<std::string> GameOptionsOf(const ConfigSettings& settings) {
    std::vector<std::string> options;
    if (!settings.intro) {
        options.push_back("/nointro");
    }
    if (!settings.sound) {
        options.push_back("/nosound");
    }
    if (settings.slowMachine) {
        options.push_back("/386");
    }
    if (settings.panelColour) {
        // In the order of the colour's red, green and blue. Option and number are separate
        // entries: 0 30 30 gives /sr, 0, /sg, 30, /sb, 30.
        const char* const names[3] = {"/sr", "/sg", "/sb"};
        for (std::size_t i = 0; i < 3; ++i) {
            options.push_back(names[i]);
            options.push_back(std::to_string((*settings.panelColour)[i]));
        }
    }
    return options;
}
