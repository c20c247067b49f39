// What a replay holds, and how playing one can go wrong: the values that the recording, the
// playback and the file's coding share.
#pragma once
#include <cstdint>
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

// The game asked for another input than the one recorded next (another kind of call, another
// seed, a file found where none was): this program does not play the run as it went.
struct ReplayDiverges {
    std::uint64_t atMs;
};

// A file the recorded run read, as it was when the run first read it.
struct ReplayFile {
    std::string name;
    std::string bytes;
};

struct LoadedReplay {
    ReplayHeader header;
    std::vector<ReplayFile> files;
    std::string records; // the inputs, in the file's own coding, their end record last
    int endStatus = 0;
    std::string endReason;
};

// What the game learnt from the machine other than through a call, which a playback checks.
enum class ReplayCheck : std::uint8_t {
    Seed = 1,       // the random generator's seed
    FileFound = 2,  // whether a file search found a file
    FileOpened = 3, // whether a file opened for reading
};
