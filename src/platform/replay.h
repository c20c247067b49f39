// Replays: every input the game takes from the machine, kept so that a run can be played again
// exactly, in the window or on the virtual machine.
#pragma once
#include "platform/replay_data.h"
#include <cstdint>
#include <filesystem>
#include <string>

// From now on every input the game takes is kept.
void StartRecording(ReplayHeader header);
// Called before each call into the machine while recording, with the run's moment then, so that
// the program may write the run so far as often as it wants to keep it; none by default.
void SetRecordingKeeper(void (*keep)(std::uint64_t momentMs));
bool Recording();
// The run as recorded so far, ending as a run that ended with `status`. `endReason` is the
// machine's word for an end that came from outside the game (the simulator's "idle",
// "max-time", "stuck"), handed to the playback's end handler.
LoadedReplay RecordedRun(int status, const std::string& endReason);

const ReplayHeader& HeaderOf(const LoadedReplay& replay);
// When the recorded run ended, and the moments the machine gave it keys, in their order: where a
// viewer of the replay can jump to.
struct ReplayTimes {
    std::uint64_t lengthMs = 0;
    std::vector<std::uint64_t> keyMs;
};
ReplayTimes TimesOf(const LoadedReplay& replay);
// Writes into `folder` the files the recorded run read, as they were when it read them.
void PlaceReplayFiles(const LoadedReplay& replay, const std::filesystem::path& folder);
// A fresh folder of its own in the system's temporary folder, holding the files the recorded run
// read; it goes, with everything in it, when the object does. Throws RunTimeError naming what
// could not be made.
class ReplayFolder {
  public:
    explicit ReplayFolder(const LoadedReplay& replay);
    ~ReplayFolder();
    ReplayFolder(const ReplayFolder&) = delete;
    ReplayFolder& operator=(const ReplayFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};
// From now on the game's inputs come from the replay, each at its recorded moment, instead of the
// machine; an input asked for past the last one throws ReplayEndsEarly.
void StartPlayback(LoadedReplay replay);
bool PlayingBack();
// Where the recorded run was ended from outside (a closed window, the simulator's idle end), the
// playback ends there too by calling this with the recorded status and end reason. By default it
// throws ProgramEnd with the status, as a closed window does.
void SetPlaybackEndHandler(void (*end)(int status, const std::string& reason));
// After the game has ended: throws ReplayDiverges when inputs the recorded run took are left
// over, as a run that ends sooner than it was recorded did not go as it went.
void FinishPlayback();
// Neither recording nor playing back any more.
void StopReplay();
// How long the recorded run went on: the moment of its last entry. Throws ReplayError on inputs
// that are no entries.
std::uint64_t ReplayLengthMs(const LoadedReplay& replay);
// A moment of a replay as a player reads it: minutes, seconds and hundredths, "m:ss.cc".
std::string MomentText(std::uint64_t ms);
// Why a replay stopped being followed, in the words every program says it with.
std::string ProblemText(const ReplayEndsEarly& early);
std::string ProblemText(const ReplayDiverges& diverges, const ReplayHeader& header);

// The platform layer's calls into the backend. Each is the backend's call of that name, kept
// while recording and answered from the replay while playing back.
std::uint32_t MachineTimeOfDayMs();
void MachinePollKeys();
void MachineWaitForKey();
void MachineIdle(unsigned hundredths);
void MachineWait(unsigned ms);
void MachineTone(unsigned hz);
void MachineOpenScreen();
void MachineCloseScreen();
// The backend gave a key code. While playing back the machine's own codes are not the game's
// (the window's keys steer the playback), so this returns false and the code is dropped.
bool MachineCodeTaken(std::uint8_t code);

// What the game learnt from the machine other than through a call: checked in playback.
void CheckReplay(ReplayCheck check, std::uint32_t value);
// A file the game opens for reading (its name as found on disk): kept the first time, unless
// the run wrote it itself before.
void KeepReadFile(const std::string& name);
// A file the run wrote whole.
void NoteWrittenFile(const std::string& name);
