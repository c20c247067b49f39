// quarri's config file on disk: written with every default on the first start, read on every
// start, and its window settings changed at the end when the player changed the window.
#include "app/window/config_file.h"
#include "app/window/folders.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Far more than any hand-written config, little enough to hold at once.
constexpr off_t LargestConfig = 1 << 20;
const char* const TooLarge = "larger than 1 MiB";

int WriteAll(int fd, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t put = write(fd, text.data() + written, text.size() - written);
        if (put < 0 && errno != EINTR) {
            return errno;
        }
        written += put > 0 ? static_cast<std::size_t>(put) : 0;
    }
    return 0;
}

// Written whole under a temporary name beside it, then given its name, so a half-written file is
// never read. A new file takes the name only if it is still free, so a file made meanwhile is
// never replaced; one that replaces a file keeps that file's permissions.
int WriteWholeFile(const std::filesystem::path& file, const std::string& text,
                   std::optional<mode_t> replacing) {
    if (const int failure = MakeFolders(file.parent_path()); failure != 0) {
        return failure;
    }
    std::string name = ".";
    name += file.filename().string();
    name += ".XXXXXX";
    std::string temporary = (file.parent_path() / name).string();
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        return errno;
    }
    int failure = replacing && fchmod(fd, *replacing) != 0 ? errno : 0;
    if (failure == 0) {
        failure = WriteAll(fd, text);
    }
    if (fsync(fd) != 0 && failure == 0) {
        failure = errno;
    }
    if (close(fd) != 0 && failure == 0) {
        failure = errno;
    }
    if (failure == 0 && renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, file.c_str(),
                                  replacing ? 0 : RENAME_NOREPLACE) != 0) {
        failure = errno;
    }
    if (failure != 0) {
        unlink(temporary.c_str());
    }
    return failure;
}

// Never waits on a pipe or a device: only a regular file is read.
std::string ReadSmallFile(const std::filesystem::path& file, std::string& text) {
    const int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return std::strerror(errno);
    }
    struct stat status {};
    std::string why;
    if (fstat(fd, &status) != 0) {
        why = std::strerror(errno);
    } else if (S_ISDIR(status.st_mode)) {
        why = std::strerror(EISDIR);
    } else if (!S_ISREG(status.st_mode)) {
        why = "not a regular file";
    } else if (status.st_size > LargestConfig) {
        why = TooLarge;
    }
    char buffer[65536];
    while (why.empty()) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got > 0 && text.size() + static_cast<std::size_t>(got) > LargestConfig) {
            why = TooLarge;
        } else if (got > 0) {
            text.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0) {
            break;
        } else if (errno != EINTR) {
            why = std::strerror(errno);
        }
    }
    close(fd);
    return why;
}

} // namespace

LoadedConfig LoadConfig(const std::filesystem::path& file) {
    LoadedConfig loaded;
    struct stat status {};
    // Nothing at the path, not even a dangling link: the first start.
    if (lstat(file.c_str(), &status) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
        const int failure = WriteWholeFile(file, DefaultConfigText(), std::nullopt);
        if (failure != 0 && failure != EEXIST) {
            loaded.messages.push_back("cannot write the config file " + file.string() + ": " +
                                      std::strerror(failure));
        }
        if (failure != EEXIST) {
            return loaded;
        }
    }
    std::string text;
    const std::string why = ReadSmallFile(file, text);
    if (!why.empty()) {
        loaded.messages.push_back("cannot read the config file " + file.string() + ": " + why);
        return loaded;
    }
    ConfigReading reading = ParseConfig(text);
    loaded.settings = reading.settings;
    for (const ConfigProblem& problem : reading.problems) {
        loaded.messages.push_back(file.string() + ":" + std::to_string(problem.line) + ": " +
                                  problem.what);
    }
    return loaded;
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
    std::optional<mode_t> replacing;
    struct stat status {};
    if (stat(file.c_str(), &status) == 0) {
        text.clear();
        if (const std::string why = ReadSmallFile(file, text); !why.empty()) {
            return unremembered(why);
        }
        replacing = status.st_mode & 07777;
    }
    const int failure = WriteWholeFile(file, ConfigTextWith(text, changes), replacing);
    return failure == 0 ? "" : unremembered(std::strerror(failure));
}
