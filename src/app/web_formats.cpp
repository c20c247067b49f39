// The game's word to the page on its files (page.js: gameFiles): the names the game gives them,
// and why an uploaded file could not be one of them, so that the page restates none of their
// rules.
#include "app/window/replay_files.h"
#include "platform/replay_format.h"
#include "topten/topten.h"
#include "tour/editor_levels.h"
#include "tour/tour_file.h"
#include "ui/dialog_box.h"
#include <cmath>
#include <cstring>
#include <emscripten.h>
#include <string>
#include <string_view>
#include <strings.h>
#include <utility>

namespace {

// The game writes no tour longer than its editor holds.
constexpr double MostTourBytes = EditorLevels * sizeof(TourRecord);
// The game carries what a table holds past its ten records, and the page keeps the whole folder
// in the browser's storage, so a table is taken up to this size only.
constexpr int MostTopTenMiB = 1;
constexpr double MostTopTenBytes = MostTopTenMiB << 20;

std::string answer;

const char* Answer(std::string text) {
    answer = std::move(text);
    return answer.c_str();
}

// The game finds its files in any letter case, so the ending may be in any.
bool IsTourFileName(const std::string& name) {
    const std::size_t ending = std::strlen(TourFileEnding);
    return name.size() > ending &&
           strcasecmp(name.c_str() + name.size() - ending, TourFileEnding) == 0 &&
           IsTypedFileName(std::string_view(name).substr(0, name.size() - ending));
}

} // namespace

// Each answer lives until the next call, which is all the page's copy of it needs.
extern "C" {

EMSCRIPTEN_KEEPALIVE const char* QuarriTopTenFile() {
    return TopTenFile;
}

EMSCRIPTEN_KEEPALIVE const char* QuarriTourFileEnding() {
    return TourFileEnding;
}

EMSCRIPTEN_KEEPALIVE const char* QuarriLastReplayFile() {
    return LastReplayFile;
}

EMSCRIPTEN_KEEPALIVE const char* QuarriEntryReplayFolder() {
    return EntryReplayFolder;
}

// The size comes as the page's number, which a file of 4 GiB or more does not wrap.
EMSCRIPTEN_KEEPALIVE const char* QuarriTourProblem(const char* name, double bytes) {
    if (!IsTourFileName(name)) {
        return Answer("a tour file's name is 1 to " + std::to_string(FileNameCharacters) +
                      " letters or digits and " + TourFileEnding + ", as the game types it");
    }
    if (bytes == 0 || bytes > MostTourBytes || std::fmod(bytes, sizeof(TourRecord)) != 0) {
        return Answer("a tour file holds 1 to " + std::to_string(EditorLevels) + " levels of " +
                      std::to_string(sizeof(TourRecord)) + " bytes each");
    }
    return "";
}

EMSCRIPTEN_KEEPALIVE const char* QuarriTopTenProblem(double bytes) {
    if (bytes < TopTenBytes || bytes > MostTopTenBytes) {
        return Answer("a top-ten table holds at least " + std::to_string(TopTenBytes) +
                      " bytes (and here at most " + std::to_string(MostTopTenMiB) + " MiB)");
    }
    return "";
}

// Asked before the page reads a replay's bytes, so that a file of any size costs nothing.
EMSCRIPTEN_KEEPALIVE const char* QuarriReplaySizeProblem(double bytes) {
    try {
        CheckReplaySize(static_cast<std::uintmax_t>(bytes));
    } catch (const ReplayError& error) {
        return Answer(error.what());
    }
    return "";
}

// All that can be told without unpacking the inputs, which takes the browser's time: the page
// then leaves the game for the replay, where the rest is found.
EMSCRIPTEN_KEEPALIVE const char* QuarriReplayProblem(const char* bytes, double size) {
    try {
        CheckReplayOutside(std::string(bytes, static_cast<std::size_t>(size)));
    } catch (const ReplayError& error) {
        return Answer(error.what());
    }
    return "";
}

} // extern "C"
