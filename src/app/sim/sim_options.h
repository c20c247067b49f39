// The command line of quarri-sim: its own options, then "--" and the game's arguments.
#pragma once
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct SimOptions {
    std::string keysFile;
    std::uint32_t startMs = 12u * 60 * 60 * 1000;
    std::uint64_t maxTimeMs = 3600u * 1000;
    bool maxTimeGiven = false;
    bool timeGiven = false;
    std::string screenshot;
    std::string dump;
    std::string wav;
    std::string record; // the replay written of the run
    std::string play;   // the replay the run plays, instead of a key script and arguments
    std::string frames; // the folder of a picture at every change
    std::string video;  // the replay made a video, WebM or MP4 by its name
    int videoScale = 2; // screen pixels of the video a pixel of the game's, across and down
    bool help = false;
    bool version = false;
    std::vector<std::string> gameArguments;
};

class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

constexpr int MaxVideoScale = 4;

extern const char* const SimUsage;

// Throws UsageError for an unknown option, a missing value or a value that does not read.
SimOptions ParseSimArguments(const std::vector<std::string>& arguments);
// "HH:MM:SS.CC" as milliseconds after midnight.
std::optional<std::uint32_t> ParseTimeOfDay(const std::string& text);
