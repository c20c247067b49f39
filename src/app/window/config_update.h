// Settings of quarri's config file changed in its text, for the window to be remembered as the
// player left it: only the values of their lines change, every other byte stays.
#pragma once
#include "platform/backend/sdl/sdl_controls.h"
#include "platform/backend/sdl/sdl_window.h"
#include <string>
#include <string_view>
#include <vector>

struct ConfigChange {
    std::string name;
    std::string value;
    bool operator==(const ConfigChange&) const = default;
};

// What to write of how the player left the window: only what they changed since it opened, so a
// window that was left as it opened (at a scale of the command line, or fit) writes nothing.
std::vector<ConfigChange> WindowChanges(const WindowLeft& window);

// The key_ and pad_ lines to write for what the player changed from `before` to `after`: each game
// key whose keys of the player's own changed, by SDL's names, and each pad control that gives
// something else.
std::vector<ConfigChange> InputChanges(const InputSettings& before, const InputSettings& after);

// The text with each change's value in the last line that sets it and reads (the one the reading
// keeps), the blanks around it, its comments and line end kept; a setting without such a line
// gets one at the end, with the line end the text uses. Lines that do not read stay as they are.
std::string ConfigTextWith(std::string_view text, const std::vector<ConfigChange>& changes);
