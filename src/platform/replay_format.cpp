// The .qrp file: a checked header, then the recorded inputs and files, packed with zlib.
#include "platform/replay_format.h"
#include <algorithm>
#include <set>
#include <zlib.h>

// The first bytes tell a replay from any other file, and a file mangled as text (its line ends
// or its eighth bit changed) from a replay.
static const std::string Magic("\x89QRP\r\n\x1a\n", 8);
constexpr std::size_t MaxEndReasonBytes = 64;

[[noreturn]] static void Damaged(const std::string& what) {
    throw ReplayError("damaged (" + what + ")");
}

static void PutVarint(std::string& out, std::uint64_t value) {
    while (value >= 0x80) {
        out += static_cast<char>((value & 0x7F) | 0x80);
        value >>= 7;
    }
    out += static_cast<char>(value);
}

static std::uint64_t ZigZag(std::int64_t value) {
    return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
}

static std::int64_t UnZigZag(std::uint64_t value) {
    return static_cast<std::int64_t>(value >> 1) ^ -static_cast<std::int64_t>(value & 1);
}

static void PutString(std::string& out, const std::string& text) {
    PutVarint(out, text.size());
    out += text;
}

static void PutLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>(value >> (8 * i));
    }
}

static std::uint32_t Crc(const std::string& bytes, std::size_t from, std::size_t count) {
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + from), static_cast<uInt>(count)));
}

namespace {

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

} // namespace

bool IsCallKind(RecordKind kind) {
    return kind >= RecordKind::TimeRead && kind <= RecordKind::CloseScreen;
}

constexpr std::uint8_t CodesFollow = 0x80;

void RecordWriter::Add(const InputRecord& record) {
    const std::uint64_t moment = std::max(record.momentMs, lastMomentMs_);
    bytes_ += static_cast<char>(static_cast<std::uint8_t>(record.kind) |
                                (record.codes.empty() ? 0 : CodesFollow));
    PutVarint(bytes_, record.skipped);
    PutVarint(bytes_, moment - lastMomentMs_);
    switch (record.kind) {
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
    if (delta > (1ull << 53) - lastMomentMs_) {
        Damaged("an input's moment is out of range");
    }
    record.momentMs = lastMomentMs_ + delta;
    switch (record.kind) {
    case RecordKind::TimeRead: {
        const std::int64_t rest = UnZigZag(in.Varint());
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
    return !name.empty() && name.size() <= 255 && name[0] != '.' &&
           name.find('/') == std::string::npos && name.find('\0') == std::string::npos &&
           name.find("..") == std::string::npos;
}

static std::string HeaderBody(const ReplayHeader& header) {
    std::string body;
    PutString(body, header.programVersion);
    PutVarint(body, header.gameArguments.size());
    for (const std::string& argument : header.gameArguments) {
        PutString(body, argument);
    }
    PutVarint(body, ZigZag(header.startUnixSeconds));
    PutVarint(body, header.startTimeOfDayMs);
    return body;
}

static std::string Pack(const std::string& input) {
    uLongf size = compressBound(static_cast<uLong>(input.size()));
    std::string packed(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                  reinterpret_cast<const Bytef*>(input.data()), static_cast<uLong>(input.size()),
                  Z_BEST_COMPRESSION) != Z_OK) {
        throw std::bad_alloc();
    }
    packed.resize(size);
    return packed;
}

std::string EncodeReplay(const LoadedReplay& replay) {
    std::string input;
    PutVarint(input, replay.files.size());
    for (const ReplayFile& file : replay.files) {
        PutString(input, file.name);
        PutString(input, file.bytes);
    }
    return PackReplay(replay.header, input + replay.records);
}

std::string PackReplay(const ReplayHeader& header, const std::string& input) {
    std::string bytes = Magic;
    PutLittleEndian(bytes, ReplayFormatVersion, 2);
    const std::string body = HeaderBody(header);
    PutLittleEndian(bytes, static_cast<std::uint32_t>(body.size()), 4);
    bytes += body;
    PutLittleEndian(bytes, Crc(bytes, 0, bytes.size()), 4);
    const std::string packed = Pack(input);
    PutLittleEndian(bytes, static_cast<std::uint32_t>(input.size()), 4);
    PutLittleEndian(bytes, static_cast<std::uint32_t>(packed.size()), 4);
    PutLittleEndian(bytes, Crc(input, 0, input.size()), 4);
    return bytes + packed;
}

static ReplayHeader ReadHeaderBody(const std::string& bytes, std::size_t at, std::size_t end) {
    ByteReader in(bytes, at, end, "the header's fields");
    ReplayHeader header;
    header.programVersion = in.String(end - at);
    for (std::size_t n = in.Count(end - at); n > 0; --n) {
        header.gameArguments.push_back(in.String(end - at));
    }
    header.startUnixSeconds = UnZigZag(in.Varint());
    const std::uint64_t timeOfDay = in.Varint();
    if (timeOfDay > 0xFFFFFFFF || !in.AtEnd()) {
        Damaged("the header's fields do not fit it");
    }
    header.startTimeOfDayMs = static_cast<std::uint32_t>(timeOfDay);
    return header;
}

// Inflated as far as the stated length and no further, the buffer growing only as bytes come,
// so a short file that claims a huge length takes no more memory than it really unpacks to.
static std::string Unpack(const std::string& bytes, std::size_t at, std::uint32_t length) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        throw std::bad_alloc();
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + at));
    stream.avail_in = static_cast<uInt>(bytes.size() - at);
    std::string out;
    int result = Z_OK;
    while (out.size() <= length) {
        const std::size_t done = out.size();
        out.resize(std::min<std::size_t>(done + (256u << 10), std::size_t{length} + 1));
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + done);
        stream.avail_out = static_cast<uInt>(out.size() - done);
        result = inflate(&stream, Z_NO_FLUSH);
        out.resize(out.size() - stream.avail_out);
        // An error, the end, or packed bytes that ran out before it.
        if (result != Z_OK || (stream.avail_in == 0 && stream.avail_out != 0)) {
            break;
        }
    }
    const bool whole = result == Z_STREAM_END && stream.avail_in == 0 && out.size() == length;
    inflateEnd(&stream);
    if (!whole) {
        Damaged("its inputs do not unpack");
    }
    return out;
}

static std::vector<ReplayFile> ReadFiles(ByteReader& in) {
    std::vector<ReplayFile> files;
    std::set<std::string> names;
    for (std::size_t n = in.Count(MaxKeptFiles); n > 0; --n) {
        ReplayFile file;
        file.name = in.String(255);
        if (!SafeReplayFileName(file.name)) {
            throw ReplayError("holds a file whose name is not a plain file name");
        }
        if (!names.insert(file.name).second) {
            Damaged("a file kept twice");
        }
        file.bytes = in.String(MaxKeptFileBytes);
        files.push_back(std::move(file));
    }
    return files;
}

// Every entry is read once here, so that a playback never meets one it cannot read.
static void CheckRecords(LoadedReplay& replay) {
    RecordReader reader(replay.records);
    while (!reader.AtEnd()) {
        const InputRecord record = reader.Next();
        if (record.kind == RecordKind::End) {
            if (!reader.AtEnd()) {
                Damaged("inputs after the end");
            }
            replay.endStatus = record.status;
            replay.endReason = record.reason;
            return;
        }
    }
    Damaged("no end to its inputs");
}

LoadedReplay DecodeReplay(const std::string& bytes) {
    if (bytes.empty()) {
        throw ReplayError("empty");
    }
    if (bytes.compare(0, Magic.size(), Magic) != 0) {
        throw ReplayError(bytes.size() < Magic.size() && Magic.compare(0, bytes.size(), bytes) == 0
                              ? "cut short"
                              : "not a replay of Quarrifex");
    }
    ByteReader top(bytes, Magic.size(), bytes.size(), "the header");
    if (bytes.size() < Magic.size() + 6) {
        throw ReplayError("cut short");
    }
    const unsigned low = top.Byte();
    const unsigned version = low | top.Byte() << 8;
    if (version != ReplayFormatVersion) {
        throw ReplayError("of replay format " + std::to_string(version) +
                          ", and this program plays format " + std::to_string(ReplayFormatVersion));
    }
    const std::uint32_t bodySize = top.LittleEndian();
    if (bodySize > MaxReplayHeaderBytes) {
        Damaged("its header is too large");
    }
    const std::size_t bodyAt = top.At();
    if (bytes.size() < bodyAt + bodySize + 16) {
        throw ReplayError("cut short");
    }
    ByteReader check(bytes, bodyAt + bodySize, bytes.size(), "the header");
    if (check.LittleEndian() != Crc(bytes, 0, bodyAt + bodySize)) {
        Damaged("its header fails its check");
    }
    LoadedReplay replay;
    replay.header = ReadHeaderBody(bytes, bodyAt, bodyAt + bodySize);
    const std::uint32_t inputSize = check.LittleEndian();
    const std::uint32_t packedSize = check.LittleEndian();
    const std::uint32_t inputCrc = check.LittleEndian();
    if (inputSize > MaxReplayInputBytes) {
        Damaged("its inputs are too large");
    }
    if (bytes.size() - check.At() < packedSize) {
        throw ReplayError("cut short");
    }
    if (bytes.size() - check.At() > packedSize) {
        Damaged("bytes past its end");
    }
    const std::string input = Unpack(bytes, check.At(), inputSize);
    if (Crc(input, 0, input.size()) != inputCrc) {
        Damaged("its inputs fail their check");
    }
    ByteReader in(input, 0, input.size(), "the inputs");
    replay.files = ReadFiles(in);
    replay.records = input.substr(in.At());
    CheckRecords(replay);
    return replay;
}
