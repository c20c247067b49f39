// The replays quarri and the page keep in the game's folder: the last run, and the run of each
// top-ten entry.
#include "app/window/replay_files.h"
#include "app/window/folders.h"
#include "platform/errors.h"
#include "platform/files.h"
#include <cstdio>
#include <cstring>
#include <filesystem>

const char* const LastReplayFile = "last.qrp";
const char* const EntryReplayFolder = "replays";

std::string SafeFileNamePart(std::string_view name) {
    std::string safe;
    for (const char c : name) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '_';
        safe += kept ? c : '_';
    }
    return safe.empty() ? "_" : safe;
}

std::string TopTenReplayFile(unsigned score, std::string_view name, const std::tm& runStart) {
    char when[32];
    std::strftime(when, sizeof when, "%Y%m%d-%H%M%S", &runStart);
    char number[16];
    std::snprintf(number, sizeof number, "%05u", score);
    return std::string(EntryReplayFolder) + "/" + number + "-" + SafeFileNamePart(name) + "-" +
           when + ".qrp";
}

// A replay lost is a pity, not a reason to lose anything else: the run has ended already.
bool KeepReplay(const std::string& file, const std::string& bytes) {
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
    const int failure = folder.empty() ? 0 : MakeFolders(folder);
    if (failure != 0) {
        std::fprintf(stderr, "quarri: cannot keep the replay %s: %s\n", file.c_str(),
                     std::strerror(failure));
        return false;
    }
    try {
        SaveWholeFile(file, bytes, false);
    } catch (const RunTimeError& error) {
        std::fprintf(stderr, "%s\n", DescribeRunTimeError(error).c_str());
        return false;
    }
    return true;
}
