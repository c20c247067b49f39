// Where quarri keeps its files: the XDG base folders of the user, and the data folder that the
// game plays in as its current directory.
#pragma once
#include <filesystem>
#include <stdexcept>
#include <string_view>

struct FolderError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The XDG rule: the variable's value when it is an absolute path, else belowHome in the home
// folder; empty when the home is not an absolute path either.
std::filesystem::path XdgFolder(std::string_view variableValue, std::string_view home,
                                std::string_view belowHome);

// The same for the variable of that name in the environment. The home is HOME, or the user's
// own in the password file when HOME is not an absolute path. Throws FolderError when there is
// none.
std::filesystem::path UserXdgFolder(const char* variable, std::string_view belowHome);

// Makes the folder and every missing one above it, each new one for the user alone (0700);
// 0 when the folder is there after, else the errno of what failed.
int MakeFolders(const std::filesystem::path& folder);

// Makes the folder with its parents and the current directory, after checking that it can be
// written. Throws FolderError naming the folder and why not.
void EnterDataFolder(const std::filesystem::path& folder);
