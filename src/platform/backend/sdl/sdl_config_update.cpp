// Settings of quarri's config file changed in its text, for the window to be remembered as the
// player left it: only the values of their lines change, every other byte stays.
#include "platform/backend/sdl/sdl_config_update.h"
#include "platform/backend/sdl/sdl_config.h"
#include <map>

namespace {

// Where a line's value lies in the text.
struct ValueAt {
    std::size_t start = 0, length = 0;
};

// The first line break speaks for the whole text, and a text without one gets "\n". The end > 0
// test keeps text[end - 1] inside a text that begins with a line break.
std::string_view LineEndOf(std::string_view text) {
    const std::size_t end = text.find('\n');
    return end != std::string_view::npos && end > 0 && text[end - 1] == '\r' ? "\r\n" : "\n";
}

} // namespace

// A setting that is the same as when the window opened gives no change, so its line in the file
// stays as it is.
std::vector<ConfigChange> WindowChanges(const WindowLeft& window) {
    std::vector<ConfigChange> changes;
    if (window.left.scale != window.opened.scale) {
        changes.push_back({"scale", std::to_string(window.left.scale)});
    }
    if (window.left.fullscreen != window.opened.fullscreen) {
        changes.push_back({"fullscreen", window.left.fullscreen ? "yes" : "no"});
    }
    return changes;
}

std::string ConfigTextWith(std::string_view text, const std::vector<ConfigChange>& changes) {
    std::map<std::string, ValueAt, std::less<>> found;
    for (std::size_t lineStart = 0; lineStart < text.size();) {
        std::size_t lineEnd = text.find('\n', lineStart);
        lineEnd = lineEnd == std::string_view::npos ? text.size() : lineEnd;
        std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        const std::size_t equals = line.find('=');
        // A line that ParseConfig finds a problem in is passed over, so a setting found only on
        // such a line is appended anew.
        if (equals != std::string_view::npos && ParseConfig(line).problems.empty()) {
            const std::string_view name = Trimmed(line.substr(0, equals));
            const std::string_view value = Trimmed(line.substr(equals + 1));
            // Trimmed returns a view into the same text, so the pointer difference is the value's
            // offset in the line: 8 for "scale = 2". A later line of the same name overwrites the
            // entry, so the last one is changed.
            found[std::string(name)] = {
                lineStart + static_cast<std::size_t>(value.data() - line.data()), value.size()};
        }
        lineStart = lineEnd + 1;
    }
    // Keyed by position, since the copying below must go forward through the text whatever order
    // the changes came in.
    std::map<std::size_t, const ConfigChange*> inPlace;
    std::string appended;
    for (const ConfigChange& change : changes) {
        const auto at = found.find(change.name);
        if (at != found.end()) {
            inPlace[at->second.start] = &change;
        } else {
            appended += change.name + " = " + change.value + std::string(LineEndOf(text));
        }
    }
    std::string result;
    std::size_t copied = 0;
    for (const auto& [start, change] : inPlace) {
        result.append(text.substr(copied, start - copied));
        result += change->value;
        // Skips the old value's length, not the new one's: with "scale = 2" at the start of the
        // text, copying resumes at 8 + 1 = 9.
        copied = start + found[change->name].length;
    }
    result.append(text.substr(copied));
    // Without this break the first appended setting would run on from an unfinished last line.
    if (!appended.empty() && !result.empty() && !result.ends_with('\n')) {
        result += LineEndOf(text);
    }
    return result + appended;
}
