// The recorded inputs as bytes: each entry delta-coded against the one before.
#include "platform/replay_records.h"
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Turns recorded inputs into bytes and back. RecordWriter and RecordReader each carry the last
// moment and the last time of day read, and an entry holds only its differences from them, so
// entries can be read only in order from the first. Both sides keep one layout: kind byte, skipped
// calls, moment, the kind's own fields, then key codes. A value out of bounds on reading ends in
// Damaged.
constexpr std::size_t MaxEndReasonBytes = 64;

[[noreturn]] void Damaged(const std::string& what) {
    throw ReplayError("damaged (" + what + ")");
}

// Seven bits go to a byte, lowest first, and the top bit says more follow: 300 becomes 0xAC 0x02.
void PutVarint(std::string& out, std::uint64_t value) {
    while (value >= 0x80) {
        out += static_cast<char>((value & 0x7F) | 0x80);
        value >>= 7;
    }
    out += static_cast<char>(value);
}

// Folds the sign into the lowest bit, so that small negatives stay short as varints: 0, -1, 1, -2
// become 0, 1, 2, 3.
std::uint64_t ZigZag(std::int64_t value) {
    return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
}

std::int64_t UnZigZag(std::uint64_t value) {
    return static_cast<std::int64_t>(value >> 1) ^ -static_cast<std::int64_t>(value & 1);
}

void PutString(std::string& out, const std::string& text) {
    PutVarint(out, text.size());
    out += text;
}

// At most 4 bytes: a shift by 32 or more is undefined for this type.
void PutLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>(value >> (8 * i));
    }
}

// Goes by the enum's order: a call kind placed outside this range would be refused as the call of
// an Interrupt.
bool IsCallKind(RecordKind kind) {
    return kind >= RecordKind::TimeRead && kind <= RecordKind::CloseScreen;
}

// Shares the kind's byte, so kinds must stay below 0x80.
constexpr std::uint8_t CodesFollow = 0x80;

void RecordWriter::Add(const InputRecord& record) {
    // A moment earlier than the last is raised to it; the unsigned difference would otherwise wrap
    // to a number the reader refuses.
    const std::uint64_t moment = std::max(record.momentMs, lastMomentMs_);
    bytes_ += static_cast<char>(static_cast<std::uint8_t>(record.kind) |
                                (record.codes.empty() ? 0 : CodesFollow));
    PutVarint(bytes_, record.skipped);
    PutVarint(bytes_, moment - lastMomentMs_);
    switch (record.kind) {
    // After a time of 5000, a read of 5021 in an entry 20 ms after the one before leaves 1, stored
    // as 2.
    case RecordKind::TimeRead:
        // The time of day moves with the run's own clock, so what is left over is mostly 0.
        PutVarint(bytes_, ZigZag(static_cast<std::int64_t>(record.value) - lastTimeMs_ -
                                 static_cast<std::int64_t>(moment - lastMomentMs_)));
        lastTimeMs_ = record.value;
        break;
    case RecordKind::Check:
        bytes_ += static_cast<char>(record.check);
        PutVarint(bytes_, record.value);
        break;
    case RecordKind::Interrupt:
        bytes_ += static_cast<char>(record.call);
        break;
    case RecordKind::End:
        PutVarint(bytes_, ZigZag(record.status));
        // Cut here because the reader takes a longer reason for damage.
        PutString(bytes_, record.reason.substr(0, MaxEndReasonBytes));
        break;
    default:
        break;
    }
    if (!record.codes.empty()) {
        PutVarint(bytes_, record.codes.size());
        bytes_.append(record.codes.begin(), record.codes.end());
    }
    lastMomentMs_ = moment;
}

InputRecord RecordReader::Next() {
    ByteReader in(*bytes_, at_, bytes_->size(), "the inputs");
    InputRecord record;
    const std::uint8_t first = in.Byte();
    record.kind = static_cast<RecordKind>(first & ~CodesFollow);
    if (record.kind < RecordKind::TimeRead || record.kind > RecordKind::End) {
        Damaged("an input of unknown kind " + std::to_string(first & ~CodesFollow));
    }
    record.skipped = in.Varint();
    const std::uint64_t delta = in.Varint();
    // The last moment never passes 2^53, so this subtraction cannot wrap and the sum below cannot
    // overflow.
    if (delta > (1ull << 53) - lastMomentMs_) {
        Damaged("an input's moment is out of range");
    }
    record.momentMs = lastMomentMs_ + delta;
    switch (record.kind) {
    case RecordKind::TimeRead: {
        const std::int64_t rest = UnZigZag(in.Varint());
        // The rest is bounded before it is added, so the signed sum cannot overflow; -1 leads to
        // the same error as a bad sum.
        const std::int64_t value =
            rest < -(1ll << 54) || rest > (1ll << 54)
                ? -1
                : static_cast<std::int64_t>(lastTimeMs_) + static_cast<std::int64_t>(delta) + rest;
        if (value < 0 || value > 0xFFFFFFFF) {
            Damaged("a time of day out of range");
        }
        record.value = static_cast<std::uint32_t>(value);
        lastTimeMs_ = record.value;
        break;
    }
    case RecordKind::Check: {
        const std::uint8_t check = in.Byte();
        const std::uint64_t value = in.Varint();
        if (check < 1 || check > 3 || value > 0xFFFFFFFF) {
            Damaged("a check of unknown kind");
        }
        record.check = static_cast<ReplayCheck>(check);
        record.value = static_cast<std::uint32_t>(value);
        break;
    }
    case RecordKind::Interrupt:
        record.call = static_cast<RecordKind>(in.Byte());
        if (!IsCallKind(record.call)) {
            Damaged("an end in a call of unknown kind");
        }
        break;
    case RecordKind::End: {
        const std::int64_t status = UnZigZag(in.Varint());
        if (status < -(1 << 30) || status > (1 << 30)) {
            Damaged("an exit status out of range");
        }
        record.status = static_cast<int>(status);
        record.reason = in.String(MaxEndReasonBytes);
        break;
    }
    default:
        break;
    }
    if ((first & CodesFollow) != 0) {
        // Add writes codes with any kind, so callers must keep to these or the entry cannot be
        // read back.
        if (!IsCallKind(record.kind) && record.kind != RecordKind::Pushed &&
            record.kind != RecordKind::Interrupt) {
            Damaged("key codes where none can be");
        }
        const std::size_t count = in.Count(bytes_->size());
        const std::string codes = in.Bytes(count);
        record.codes.assign(codes.begin(), codes.end());
    }
    at_ = in.At();
    lastMomentMs_ = record.momentMs;
    return record;
}

bool SafeReplayFileName(const std::string& name) {
    // Two dots are refused anywhere, so a name such as a..b fails too.
    return !name.empty() && name.size() <= 255 && name[0] != '.' &&
           name.find('/') == std::string::npos && name.find('\0') == std::string::npos &&
           name.find("..") == std::string::npos;
}
