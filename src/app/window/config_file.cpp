// quarri's config file on disk: written with every default on the first start that is not
// refused, read on every start, and its window settings changed at the end when the player
// changed the window.
#include "app/window/config_file.h"
#include "app/window/folders.h"
#include "platform/errors.h"
#include "platform/file_bytes.h"
#include "platform/files.h"
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

// Far more than any hand-written config, little enough to hold at once.
constexpr std::size_t LargestConfig = 1 << 20;

// Saved as the game saves its own files: the file, or a link's target, changes at once or not at
// all, and one the player may not write is left as it is. Empty when it went well, else why not.
std::string SaveConfig(const std::filesystem::path& file, const std::string& text) {
    try {
        SaveWholeFile(file.string(), text, false);
    } catch (const RunTimeError& error) {
        return std::strerror(error.cause != 0 ? error.cause : EIO);
    }
    return "";
}

std::string ReadConfigText(const std::filesystem::path& file, std::string& text) {
    std::string why;
    if (!ReadWholeFile(file.string(), LargestConfig + 1, text, why)) {
        return why;
    }
    return text.size() > LargestConfig ? "larger than 1 MiB" : "";
}

// Enough lines to find a mistake by; a file of rubbish must not bury the game's own lines.
constexpr std::size_t MostProblemLines = 20;

// One line a problem, those alike on the lines that follow folded into the first.
std::vector<std::string> ProblemLines(const std::string& file,
                                      const std::vector<ConfigProblem>& problems) {
    std::vector<std::string> lines;
    std::size_t i = 0;
    while (i < problems.size() && lines.size() < MostProblemLines) {
        std::size_t alike = i + 1;
        while (alike < problems.size() && problems[alike].what == problems[i].what) {
            ++alike;
        }
        std::string line = file + ":" + std::to_string(problems[i].line) + ": " + problems[i].what;
        if (alike - i > 1) {
            line += " (the same on " + std::to_string(alike - i - 1) + " more lines, up to line " +
                    std::to_string(problems[alike - 1].line) + ")";
        }
        lines.push_back(std::move(line));
        i = alike;
    }
    if (i < problems.size()) {
        lines.push_back(file + ": " + std::to_string(problems.size() - i) +
                        " more lines from line " + std::to_string(problems[i].line) +
                        " do not read either, each left at its default");
    }
    return lines;
}

// Nothing at the path, not even a dangling link: the first start.
bool NothingAt(const std::filesystem::path& file) {
    struct stat status {};
    return lstat(file.c_str(), &status) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

} // namespace

LoadedConfig LoadConfig(const std::filesystem::path& file) {
    LoadedConfig loaded;
    if (NothingAt(file)) {
        return loaded;
    }
    std::string text;
    const std::string why = ReadConfigText(file, text);
    if (!why.empty()) {
        loaded.messages.push_back("cannot read the config file " + file.string() + ": " + why);
        return loaded;
    }
    ConfigReading reading = ParseConfig(text);
    loaded.settings = reading.settings;
    loaded.messages = ProblemLines(file.string(), reading.problems);
    return loaded;
}

std::string WriteFirstConfig(const std::filesystem::path& file) {
    if (!NothingAt(file)) {
        return "";
    }
    const int folderFailure = MakeFolders(file.parent_path());
    const std::string why =
        folderFailure != 0 ? std::strerror(folderFailure) : SaveConfig(file, DefaultConfigText());
    return why.empty() ? "" : "cannot write the config file " + file.string() + ": " + why;
}

std::string UpdateConfig(const std::filesystem::path& file,
                         const std::vector<ConfigChange>& changes) {
    if (changes.empty()) {
        return "";
    }
    const auto unremembered = [&file](const std::string& why) {
        return "cannot remember the window in the config file " + file.string() + ": " + why;
    };
    // A file taken away while the game ran is written afresh: the defaults and the changes.
    std::string text = DefaultConfigText();
    struct stat status {};
    if (stat(file.c_str(), &status) == 0) {
        text.clear();
        if (const std::string why = ReadConfigText(file, text); !why.empty()) {
            return unremembered(why);
        }
    }
    const std::string why = SaveConfig(file, ConfigTextWith(text, changes));
    return why.empty() ? "" : unremembered(why);
}
