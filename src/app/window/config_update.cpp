// Settings of quarri's config file changed in its text, for the window to be remembered as the
// player left it: only the values of their lines change, every other byte stays.
#include "app/window/config_update.h"
#include "app/window/config.h"
#include "app/window/config_words.h"
#include "app/window/key_settings.h"
#include <SDL_keyboard.h>
#include <algorithm>
#include <map>

namespace {

// Where a line's value lies in the text.
struct ValueAt {
    std::size_t start = 0, length = 0;
};

std::string_view LineEndOf(std::string_view text) {
    const std::size_t end = text.find('\n');
    return end != std::string_view::npos && end > 0 && text[end - 1] == '\r' ? "\r\n" : "\n";
}

// The value of each setting's last line that reads: the one the reading keeps.
std::map<std::string, ValueAt, std::less<>> SettingValuesIn(std::string_view text) {
    std::map<std::string, ValueAt, std::less<>> values;
    for (std::size_t lineStart = 0; lineStart < text.size();) {
        const std::size_t lineEnd = std::min(text.find('\n', lineStart), text.size());
        // Read as the reading reads it, which takes one CR off its end.
        const std::string_view whole = text.substr(lineStart, lineEnd - lineStart);
        const std::string_view line =
            whole.substr(0, whole.size() - (whole.ends_with('\r') ? 1 : 0));
        const std::size_t equals = line.find('=');
        if (equals != std::string_view::npos && !Trimmed(line).starts_with('#') &&
            ParseConfig(whole).problems.empty()) {
            const std::string_view value = Trimmed(line.substr(equals + 1));
            values[std::string(Trimmed(line.substr(0, equals)))] = {
                lineStart + static_cast<std::size_t>(value.data() - line.data()), value.size()};
        }
        lineStart = lineEnd + 1;
    }
    return values;
}

std::vector<SDL_Keycode> KeysBoundTo(const std::vector<KeyBinding>& bindings, GameKeyId gameKey) {
    std::vector<SDL_Keycode> keys;
    for (const KeyBinding& binding : bindings) {
        if (binding.gameKey == gameKey) {
            keys.push_back(binding.key);
        }
    }
    return keys;
}

std::string KeyNames(const std::vector<SDL_Keycode>& keys) {
    std::string names;
    for (const SDL_Keycode key : keys) {
        names += (names.empty() ? "" : ", ") + std::string(SDL_GetKeyName(key));
    }
    return names;
}

void AddPadChanges(const PadControls& before, const PadControls& after, std::string_view prefix,
                   std::vector<ConfigChange>& changes) {
    for (std::size_t control = 0; control < PadControlCount; ++control) {
        if (before[control] != after[control]) {
            changes.push_back({std::string(prefix) + PadControlNames[control],
                               after[control] ? GameKeyNames[*after[control]].name : "none"});
        }
    }
}

} // namespace

std::vector<ConfigChange> WindowChanges(const WindowLeft& window) {
    std::vector<ConfigChange> changes;
    const WindowSize& size = window.left.size;
    if (size != window.opened.size) {
        changes.push_back(
            {"scale", std::to_string(size.width) + "x" + std::to_string(size.height)});
    }
    if (window.left.fullscreen != window.opened.fullscreen) {
        changes.push_back({"fullscreen", window.left.fullscreen ? "yes" : "no"});
    }
    return changes;
}

std::string ConfigTextWith(std::string_view text, const std::vector<ConfigChange>& changes) {
    const auto values = SettingValuesIn(text);
    std::map<std::size_t, std::pair<ValueAt, const std::string*>> inPlace; // by where they lie
    std::string appended;
    for (const ConfigChange& change : changes) {
        const auto found = values.find(change.name);
        if (found != values.end()) {
            inPlace[found->second.start] = {found->second, &change.value};
        } else {
            appended += change.name + " = " + change.value + std::string(LineEndOf(text));
        }
    }
    std::string result;
    std::size_t copied = 0;
    for (const auto& [start, replaced] : inPlace) {
        result.append(text.substr(copied, start - copied));
        // An empty value, as the written file leaves the keys, is set apart from its '='.
        if (replaced.first.length == 0 && !replaced.second->empty() && result.ends_with('=')) {
            result += ' ';
        }
        result += *replaced.second;
        copied = start + replaced.first.length;
    }
    result.append(text.substr(copied));
    // A last line is ended before another comes, the half of a CRLF it has kept.
    if (!appended.empty() && !result.empty() && !result.ends_with('\n')) {
        result += result.ends_with('\r') ? "\n" : LineEndOf(text);
    }
    return result + appended;
}

std::vector<ConfigChange> InputChanges(const InputSettings& before, const InputSettings& after) {
    std::vector<ConfigChange> changes;
    for (std::size_t id = 0; id < GameKeyCount; ++id) {
        const auto gameKey = static_cast<GameKeyId>(id);
        const std::vector<SDL_Keycode> keys = KeysBoundTo(after.keys, gameKey);
        if (keys != KeysBoundTo(before.keys, gameKey)) {
            changes.push_back({std::string("key_") + GameKeyNames[id].name, KeyNames(keys)});
        }
    }
    AddPadChanges(before.pad.round, after.pad.round, "pad_", changes);
    AddPadChanges(before.pad.menus, after.pad.menus, "pad_menu_", changes);
    return changes;
}
