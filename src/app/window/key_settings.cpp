// The game keys and pad controls under their config names, and the reading of the keys bound to
// them.
#include "app/window/key_settings.h"
#include "app/window/config_words.h"
#include <SDL_keyboard.h>
#include <algorithm>

// Names the game keys and pad controls as the config file spells them, and turns key lines into
// bindings. Both tables are indexed by the ids, so a row's position is its meaning: GameKeyNamed
// and PadControlNamed return the index of the match, and other files look names up by id.
// ReadKeyBindings runs every line into one BindingsRead, so each key is checked against the
// bindings accepted before it, and earlier lines take precedence.
const std::array<GameKeyName, GameKeyCount> GameKeyNames{{
    {"left", "Left", "moves left: the piece, the editor's cursor"},
    {"right", "Right", "moves right: the piece, the editor's cursor"},
    {"down", "Down", "pushes the piece one row; moves down in menus and the editor"},
    {"rotate", "Up", "turns the piece; moves up in menus and the editor"},
    {"drop", "PageDown", "drops the piece"},
    {"slow_down", "Ctrl+PageUp", "slows the fall"},
    {"pause", "P", "pauses the round; the editor's previous level"},
    {"quit", "Q", "gives the round up"},
    {"enter", "Return, Keypad Enter", "chooses in menus, ends a dialog, saves the editor's tour"},
    {"escape", "Escape", "goes back from a menu or the load dialog, leaves the editor"},
    {"backspace", "Backspace", "deletes in a dialog"},
    {"next_i", "Space",
     "makes the next piece an I; chooses in menus; places or removes the editor's block"},
    {"next_o", "A", "makes the next piece an O"},
    {"next_t", "Z", "makes the next piece a T"},
    {"next_l", "S", "makes the next piece an L"},
    {"next_j", "X", "makes the next piece a J"},
    {"next_s", "D", "makes the next piece an S"},
    {"next_z", "C", "makes the next piece a Z; clears the editor's level"},
    {"level_next", "N", "the editor's next level"},
    {"level_params", "M", "asks for the editor's level's line count and speeds"},
}};

// In the order of PadControl, whose values index this table; a name moved here would give its
// settings to another control.
const std::array<const char*, PadControlCount> PadControlNames{
    "up",    "down", "left",          "right",          "a", "b", "x", "y",
    "start", "back", "left_shoulder", "right_shoulder",
};

namespace {

// Names between commas may come out empty, but a comma at the very end adds none: "W,,A" gives W,
// an empty name and A, while "W," gives only W. An empty value gives no names, so the key_ lines
// of the default file bind nothing.
std::vector<std::string> KeyNamesOf(std::string_view value) {
    std::vector<std::string> names;
    while (!value.empty()) {
        const std::size_t comma = value.find(',');
        names.emplace_back(Trimmed(value.substr(0, comma)));
        value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
    }
    return names;
}

std::string SettingName(GameKeyId id) {
    return std::string("key_") + GameKeyNames[id].name;
}

// Why the key may not be bound to the game key; empty when it may.
std::string WhyNotBound(SDL_Keycode key, GameKeyId gameKey, const std::vector<KeyBinding>& bound) {
    const std::optional<BindingClash> clash = ClashOf(key, gameKey, bound);
    if (!clash) {
        return "";
    }
    // Copied, as SDL may reuse the returned text at its next call.
    const std::string name = SDL_GetKeyName(key);
    switch (clash->kind) {
    case BindingClash::MachineKey:
        return name + " belongs to the window";
    case BindingClash::OwnKey:
        return name + " is already " + SettingName(clash->owner) + "'s own key";
    case BindingClash::Bound:
        // Leaves the switch for the message below it, which names the setting that already holds
        // the key.
        break;
    }
    return name + " is already bound to " + SettingName(clash->owner);
}

void ReadLine(const KeyLine& line, BindingsRead& read) {
    for (const std::string& name : KeyNamesOf(line.value)) {
        // An empty name counts as unknown without asking SDL, and is reported as "".
        const SDL_Keycode key = name.empty() ? SDLK_UNKNOWN : SDL_GetKeyFromName(name.c_str());
        if (key == SDLK_UNKNOWN) {
            read.problems.push_back({line.line, SettingName(line.gameKey) + ": no key is named " +
                                                    Quoted(name) +
                                                    " (SDL's key names: Up, W, Keypad 8, ...)"});
            // Only this name is dropped: the rest of the line is still read, so one line can give
            // both bindings and several problems.
            continue;
        }
        // read.bindings already holds the keys accepted from this line and those before it, so the
        // order of the lines decides which setting keeps a disputed key.
        const std::string why = WhyNotBound(key, line.gameKey, read.bindings);
        if (!why.empty()) {
            read.problems.push_back(
                {line.line, SettingName(line.gameKey) + ": " + why + "; left out"});
        } else if (!IsDefaultOf(line.gameKey, key)) {
            // A key that is the game key's own default is neither stored nor reported, since it
            // works without a binding.
            read.bindings.push_back({key, line.gameKey});
        }
    }
}

} // namespace

std::optional<GameKeyId> GameKeyNamed(std::string_view name) {
    for (std::size_t id = 0; id < GameKeyCount; ++id) {
        // The match is exact and case-sensitive: "drop" is found, "Drop" is not.
        if (name == GameKeyNames[id].name) {
            return static_cast<GameKeyId>(id);
        }
    }
    return std::nullopt;
}

std::optional<PadControl> PadControlNamed(std::string_view name) {
    for (std::size_t control = 0; control < PadControlCount; ++control) {
        if (name == PadControlNames[control]) {
            return static_cast<PadControl>(control);
        }
    }
    return std::nullopt;
}

BindingsRead ReadKeyBindings(const std::vector<KeyLine>& lines) {
    BindingsRead read;
    for (const KeyLine& line : lines) {
        ReadLine(line, read);
    }
    return read;
}
