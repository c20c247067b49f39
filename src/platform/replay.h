// Replays: every input the game takes from the machine, kept so that a run can be played again
// exactly, in the window or on the virtual machine.
#pragma once
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

struct ReplayHeader {
    std::string programVersion;
    std::vector<std::string> gameArguments;
    std::int64_t startUnixSeconds = 0;  // the wall clock when the run began
    std::uint32_t startTimeOfDayMs = 0; // the machine's time of day then
};

// A file that is not a replay this program can play: what is wrong, without the file's name.
class ReplayError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The game asked for an input past the last one recorded.
struct ReplayEndsEarly {
    std::uint64_t atMs; // the replay's moment, from its start
};

struct LoadedReplay;

// From now on every input the game takes is kept.
void StartRecording(ReplayHeader header);
bool Recording();
// The whole .qrp file of the run as recorded so far, ending as a run that ended with `status`.
std::string ReplayFileBytes(int status);

// Reads and checks a whole .qrp file; throws ReplayError.
LoadedReplay ReadReplayFile(const std::string& path);
const ReplayHeader& HeaderOf(const LoadedReplay& replay);
// Writes into `folder` the files the recorded run read, as they were when it read them.
void PlaceReplayFiles(const LoadedReplay& replay, const std::filesystem::path& folder);
// From now on the game's inputs come from the replay, each at its recorded moment, instead of the
// machine; an input asked for past the last one throws ReplayEndsEarly.
void StartPlayback(LoadedReplay replay);
bool PlayingBack();
