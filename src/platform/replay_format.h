// The .qrp file: a checked header, then the recorded inputs and files, packed with zlib.
#pragma once
#include "platform/replay.h"
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr std::uint16_t ReplayFormatVersion = 1;
// Bounds on what a replay file may hold, checked before anything is allocated for it.
constexpr std::size_t MaxReplayFileBytes = 64u << 20;
constexpr std::size_t MaxReplayInputBytes = 256u << 20;
constexpr std::size_t MaxReplayHeaderBytes = 64u << 10;
// The game reads at most 65535 levels of 225 bytes from a tour file: a kept file needs no more.
constexpr std::size_t MaxKeptFileBytes = 16u << 20;
constexpr std::size_t MaxKeptFiles = 1024;

// One entry of the inputs. Every call the platform layer makes into the backend is counted; a
// call that gave something is an entry of its kind, the others only add to `skipped` of the next.
enum class RecordKind : std::uint8_t {
    TimeRead = 1,
    Poll,
    WaitForKey,
    Idle,
    Wait,
    Tone,
    OpenScreen,
    CloseScreen,
    Pushed,    // codes the machine gave between calls
    Check,     // a ReplayCheck and its value
    Interrupt, // the machine ended the run in a call of kind `call`
    End,       // how the run ended: status and reason
};

struct InputRecord {
    RecordKind kind = RecordKind::End;
    std::uint64_t skipped = 0;  // calls only counted since the entry before
    std::uint64_t momentMs = 0; // BackendElapsedMs at the end of the call
    std::uint32_t value = 0;    // a time read's time of day, a check's value
    ReplayCheck check = ReplayCheck::Seed;
    RecordKind call = RecordKind::TimeRead; // of an Interrupt
    std::vector<std::uint8_t> codes;        // pushed during the call
    int status = 0;                         // of the End
    std::string reason;                     // of the End
};

bool IsCallKind(RecordKind kind);

// Appends entries, each delta-coded against the one before.
class RecordWriter {
  public:
    void Add(const InputRecord& record);
    const std::string& Bytes() const { return bytes_; }
    std::uint64_t LastMomentMs() const { return lastMomentMs_; }

  private:
    std::string bytes_;
    std::uint64_t lastMomentMs_ = 0;
    std::uint32_t lastTimeMs_ = 0;
};

// Reads the entries back; throws ReplayError on bytes that are no entry.
class RecordReader {
  public:
    explicit RecordReader(const std::string& bytes) : bytes_(&bytes) {}
    bool AtEnd() const { return at_ >= bytes_->size(); }
    InputRecord Next();

  private:
    const std::string* bytes_;
    std::size_t at_ = 0;
    std::uint64_t lastMomentMs_ = 0;
    std::uint32_t lastTimeMs_ = 0;
};

// The file's bytes of a replay whose records end with their End entry.
std::string EncodeReplay(const LoadedReplay& replay);
// The file's bytes of the header and the inputs (the files, then the records) as they are.
std::string PackReplay(const ReplayHeader& header, const std::string& inputs);
// Checks every part of the bytes and every entry; throws ReplayError saying what is wrong.
LoadedReplay DecodeReplay(const std::string& bytes);
// Whether a kept file's name names a file in the folder it is placed in, and nothing else: no
// folder part, nothing hidden, never empty.
bool SafeReplayFileName(const std::string& name);
