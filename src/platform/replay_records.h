// The recorded inputs as bytes: each entry delta-coded against the one before, and the numbers
// and strings the replay file is made of.
#pragma once
#include "platform/replay_data.h"
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Bounds on what a replay file may hold, checked before anything is allocated for it.
constexpr std::size_t MaxReplayFileBytes = 64u << 20;
constexpr std::size_t MaxReplayInputBytes = 256u << 20;
constexpr std::size_t MaxReplayHeaderBytes = 64u << 10;
// The game reads at most 65535 levels of 225 bytes from a tour file: a kept file needs no more.
constexpr std::size_t MaxKeptFileBytes = 16u << 20;
constexpr std::size_t MaxKeptFiles = 1024;

// Throws ReplayError for damage to the file, saying what.
[[noreturn]] void Damaged(const std::string& what);
void PutVarint(std::string& out, std::uint64_t value);
std::uint64_t ZigZag(std::int64_t value);
std::int64_t UnZigZag(std::uint64_t value);
void PutString(std::string& out, const std::string& text);
void PutLittleEndian(std::string& out, std::uint32_t value, int bytes);

// Reads one part of the bytes; anything that runs past its end is the part's damage.
class ByteReader {
  public:
    ByteReader(const std::string& bytes, std::size_t at, std::size_t end, const char* part)
        : bytes_(bytes), at_(at), end_(end), part_(part) {}
    std::size_t At() const { return at_; }
    bool AtEnd() const { return at_ >= end_; }
    std::uint8_t Byte() {
        if (at_ >= end_) {
            Damaged(std::string(part_) + " end too soon");
        }
        return static_cast<std::uint8_t>(bytes_[at_++]);
    }
    std::uint64_t Varint() {
        std::uint64_t value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const std::uint8_t b = Byte();
            if (shift == 63 && b > 1) {
                break;
            }
            value |= static_cast<std::uint64_t>(b & 0x7F) << shift;
            if ((b & 0x80) == 0) {
                return value;
            }
        }
        Damaged(std::string(part_) + " hold a number too large");
    }
    // A count of things each at least one byte long: never more than the bytes left.
    std::size_t Count(std::size_t limit) {
        const std::uint64_t count = Varint();
        if (count > limit || count > end_ - at_) {
            Damaged(std::string(part_) + " hold a count too large");
        }
        return static_cast<std::size_t>(count);
    }
    std::string Bytes(std::size_t count) {
        if (count > end_ - at_) {
            Damaged(std::string(part_) + " end too soon");
        }
        std::string text = bytes_.substr(at_, count);
        at_ += count;
        return text;
    }
    std::string String(std::size_t limit) { return Bytes(Count(limit)); }
    std::uint32_t LittleEndian() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            value |= static_cast<std::uint32_t>(Byte()) << (8 * i);
        }
        return value;
    }

  private:
    const std::string& bytes_;
    std::size_t at_;
    std::size_t end_;
    const char* part_;
};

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

// Whether a kept file's name names a file in the folder it is placed in, and nothing else: no
// folder part, nothing hidden, never empty.
bool SafeReplayFileName(const std::string& name);
