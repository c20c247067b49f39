// The .qrp file: a checked header, then the recorded inputs and files, packed with zlib.
#include "platform/replay_format.h"
#include "platform/file_bytes.h"
#include "platform/replay.h"
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

// The first bytes tell a replay from any other file, and a file mangled as text (its line ends
// or its eighth bit changed) from a replay.
static const std::string Magic("\x89QRP\r\n\x1a\n", 8);
static std::uint32_t Crc(const std::string& bytes, std::size_t from, std::size_t count) {
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + from), static_cast<uInt>(count)));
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

std::string ReplayFileBytes(int status, const std::string& endReason) {
    return EncodeReplay(RecordedRun(status, endReason));
}

LoadedReplay ReadReplayFile(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<std::uintmax_t>(info.st_size) > MaxReplayFileBytes) {
        throw ReplayError("larger than " + std::to_string(MaxReplayFileBytes >> 20) +
                          " MiB, which no replay is");
    }
    std::string bytes;
    std::string error;
    if (!ReadWholeFile(path, MaxReplayFileBytes + 1, bytes, error)) {
        throw ReplayError("cannot be read (" + error + ")");
    }
    if (bytes.size() > MaxReplayFileBytes) {
        throw ReplayError("larger than " + std::to_string(MaxReplayFileBytes >> 20) +
                          " MiB, which no replay is");
    }
    return DecodeReplay(bytes);
}
