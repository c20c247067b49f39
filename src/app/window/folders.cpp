// Where quarri keeps its files: the XDG base folders of the user, and the data folder.
#include "app/window/folders.h"
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Finds the user's base folders from the environment or the password file, creates folder chains,
// and makes one the current directory. UserXdgFolder feeds the variable and Home() into XdgFolder,
// which does the choosing without touching the environment. EnterDataFolder builds on MakeFolders
// and turns its errno into a FolderError.
bool IsFolder(const std::filesystem::path& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string Home() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return home;
    }
    // sysconf gives -1 when it knows no limit, hence the fixed size. The entry's strings lie in
    // this buffer, so pw_dir must be copied into the returned string before the buffer goes.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry is no error to getpwuid_r: it returns 0 and leaves found null.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr) {
        return found->pw_dir;
    }
    return "";
}

} // namespace

std::filesystem::path XdgFolder(std::string_view variableValue, std::string_view home,
                                std::string_view belowHome) {
    if (variableValue.starts_with('/')) {
        return variableValue;
    }
    if (home.starts_with('/')) {
        return std::filesystem::path(home) / belowHome;
    }
    return {};
}

std::filesystem::path UserXdgFolder(const char* variable, std::string_view belowHome) {
    const char* value = std::getenv(variable);
    const std::filesystem::path folder =
        XdgFolder(value != nullptr ? value : "", Home(), belowHome);
    if (folder.empty()) {
        throw FolderError(std::string("cannot find the home folder: ") + variable +
                          " and HOME are not absolute paths and the user has no home in the "
                          "password file");
    }
    return folder;
}

int MakeFolders(const std::filesystem::path& folder) {
    std::filesystem::path made;
    for (const std::filesystem::path& part : folder) {
        made /= part;
        // EEXIST also comes when something other than a folder has the name; the check after the
        // loop then answers ENOTDIR.
        if (!IsFolder(made) && mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) {
            return errno;
        }
    }
    return IsFolder(folder) ? 0 : ENOTDIR;
}

void EnterDataFolder(const std::filesystem::path& folder) {
    int failure = MakeFolders(folder);
    // chdir runs only once access has passed, so errno belongs to whichever of the two failed.
    if (failure == 0 && (access(folder.c_str(), W_OK | X_OK) != 0 || chdir(folder.c_str()) != 0)) {
        failure = errno;
    }
    if (failure != 0) {
        throw FolderError("cannot use the data folder " + folder.string() + ": " +
                          std::strerror(failure));
    }
}
