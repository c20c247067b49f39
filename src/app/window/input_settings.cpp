// The config file's settings of the player's own keys and of the gamepad: reading and writing.
#include "app/window/input_settings.h"
#include "app/window/config_words.h"
#include "app/window/whole_number.h"

namespace {

// Turns the key_ and pad_ lines of a config file into InputSettings, and writes the default text
// for the same settings. IsInputSetting decides which names belong here, and ReadInputSettings
// relies on that choice for its lines. Pad lines are applied one by one over the defaults, while
// key lines are collected and handed to ReadKeyBindings together. The helpers return an empty
// string for success and otherwise the reason, which becomes a problem with the line's number.
constexpr int ShortestRepeatDelayMs = 50;
constexpr int LongestRepeatDelayMs = 5000;
constexpr int FastestRepeat = 50;

const std::string_view KeyPrefix = "key_";
const std::string_view PadPrefix = "pad_";
const std::string_view MenuPadPrefix = "pad_menu_";
const std::string_view RepeatDelay = "pad_repeat_delay";
const std::string_view RepeatRate = "pad_repeat_rate";

// The controls of pad_ or pad_menu_ settings, the one the name gives and whether it is a menu's.
struct PadSetting {
    PadControl control;
    bool menus;
};

std::optional<PadSetting> PadSettingNamed(std::string_view name) {
    // The longer prefix has to be tried first: pad_menu_a also starts with pad_, and cut there it
    // would leave menu_a, which is no control.
    const bool menus = name.starts_with(MenuPadPrefix);
    if (!menus && !name.starts_with(PadPrefix)) {
        return std::nullopt;
    }
    name.remove_prefix(menus ? MenuPadPrefix.size() : PadPrefix.size());
    // pad_repeat_delay gets this far as repeat_delay and is turned down here, which is why the
    // repeat settings are compared by their whole names elsewhere.
    const std::optional<PadControl> control = PadControlNamed(name);
    if (!control) {
        return std::nullopt;
    }
    return PadSetting{*control, menus};
}

std::optional<GameKeyId> KeySettingNamed(std::string_view name) {
    return name.starts_with(KeyPrefix) ? GameKeyNamed(name.substr(KeyPrefix.size())) : std::nullopt;
}

// Why the value does not read; empty when it does.
std::string ReadPadControl(const InputLine& line, const PadSetting& setting, PadMap& map) {
    // A reference into the map, so the assignments below change the settings themselves. A value
    // that does not read returns before any assignment and leaves what was there: the default, or
    // what an earlier line for the same control set.
    std::optional<GameKeyId>& given = (setting.menus ? map.menus : map.round)[setting.control];
    if (line.value == "none") {
        given.reset();
        return "";
    }
    const std::optional<GameKeyId> gameKey = GameKeyNamed(line.value);
    if (!gameKey) {
        return line.name +
               " must be none or a key_ name without key_ (rotate, drop, enter, ...), not " +
               Quoted(line.value);
    }
    given = gameKey;
    return "";
}

// Any name other than the delay's is taken for the rate, so the caller must pass only these two.
// The limits stand in the messages as plain text and have to be changed along with the constants.
std::string ReadRepeat(const InputLine& line, RepeatPace& pace) {
    if (line.name == RepeatDelay) {
        const std::optional<int> ms =
            WholeNumberIn(line.value, ShortestRepeatDelayMs, LongestRepeatDelayMs);
        if (!ms) {
            return line.name + " must be a whole number of milliseconds from 50 to 5000";
        }
        pace.delay = std::chrono::milliseconds(*ms);
        return "";
    }
    const std::optional<int> rate = WholeNumberIn(line.value, 0, FastestRepeat);
    if (!rate) {
        return line.name + " must be a whole number of repeats a second from 0 to 50";
    }
    pace.perSecond = *rate;
    return "";
}

std::string ReadPadLine(const InputLine& line, InputSettings& settings) {
    if (line.name == RepeatDelay || line.name == RepeatRate) {
        return ReadRepeat(line, settings.padRepeat);
    }
    // The dereference needs a name that PadSettingNamed knows. It holds for lines that passed
    // IsInputSetting, once key_ names and the two repeat settings have been taken out.
    return ReadPadControl(line, *PadSettingNamed(line.name), settings.pad);
}

std::string GameKeyNameOr(const std::optional<GameKeyId>& gameKey, const char* none) {
    return gameKey ? GameKeyNames[*gameKey].name : none;
}

// Each value is left empty, since the default keys work without being listed; they are only named
// in the comment. For drop the lines read "# drops the piece. Default: PageDown." and "key_drop
// =".
std::string KeysText() {
    std::string text =
        "\n# Keys of your own. Each key_ setting stands for one code that the game reads, and a"
        "\n# key does what that code does wherever the game reads it (P pauses a round and is"
        "\n# the editor's previous level). The value lists more keys for it, SDL's key names"
        "\n# apart by commas, e.g. key_rotate = W, Keypad 8; the default keys always stay. A key"
        "\n# pressed with Ctrl or Alt, and every key while a name or number is typed, keeps its"
        "\n# own meaning.\n";
    for (const GameKeyName& key : GameKeyNames) {
        text += std::string("\n# ") + key.what + ". Default: " + key.defaultKeys + ".\nkey_" +
                key.name + " =\n";
    }
    return text;
}

std::string PadText() {
    // Taken from the map itself, so the written pad lines follow a change of the defaults.
    const PadMap map = DefaultPadMap();
    std::string text =
        "\n# The gamepad: any that SDL knows, plugged in at any time. pad_NAME is what a control"
        "\n# gives in a round, pad_menu_NAME in the menus, the editor and the dialogs: a key_"
        "\n# name without key_ (rotate, drop, enter, ...) or none. up, down, left and right are"
        "\n# the D-pad and the left stick; held, they repeat as a held key does.\n";
    for (std::size_t control = 0; control < PadControlCount; ++control) {
        text += std::string("pad_") + PadControlNames[control] + " = " +
                GameKeyNameOr(map.round[control], "none") + "\n";
    }
    for (std::size_t control = 0; control < PadControlCount; ++control) {
        text += std::string("pad_menu_") + PadControlNames[control] + " = " +
                GameKeyNameOr(map.menus[control], "none") + "\n";
    }
    // The repeat defaults and limits are literal text here, unlike the pad lines above, and must
    // be kept in step with RepeatPace and the constants by hand.
    text += "\n# Milliseconds before a held direction repeats, 50 to 5000. Default: 500.\n"
            "pad_repeat_delay = 500\n"
            "\n# Repeats a second after that, 0 (none) to 50. Default: 11.\n"
            "pad_repeat_rate = 11\n";
    return text;
}

} // namespace

bool IsInputSetting(std::string_view name) {
    return KeySettingNamed(name) || PadSettingNamed(name) || name == RepeatDelay ||
           name == RepeatRate;
}

InputReading ReadInputSettings(const std::vector<InputLine>& lines) {
    InputReading reading;
    std::vector<KeyLine> keyLines;
    for (const InputLine& line : lines) {
        if (const std::optional<GameKeyId> gameKey = KeySettingNamed(line.name)) {
            // Held back until all lines are seen, so that the keys can be checked against each
            // other.
            keyLines.push_back({line.line, *gameKey, line.value});
            continue;
        }
        std::string why = ReadPadLine(line, reading.settings);
        if (!why.empty()) {
            reading.problems.push_back({line.line, std::move(why)});
        }
    }
    BindingsRead keys = ReadKeyBindings(keyLines);
    reading.settings.keys = std::move(keys.bindings);
    reading.problems.insert(reading.problems.end(), keys.problems.begin(), keys.problems.end());
    return reading;
}

std::string InputDefaultText() {
    return KeysText() + PadText();
}
