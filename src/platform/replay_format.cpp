// The .qrp file: a checked header, then the recorded inputs and files, packed with zlib.
#include "platform/replay_format.h"
#include "platform/file_bytes.h"
#include "platform/replay.h"
#include "platform/replay_packing.h"
#include <array>
#include <set>
#include <string_view>
#include <sys/stat.h>

// The first bytes tell a replay from any other file, and a file mangled as text (its line ends
// or its eighth bit changed) from a replay.
static const std::string Magic("\x89QRP\r\n\x1a\n", 8);

// zlib's CRC-32, worked out here as the web page has no zlib to ask.
static constexpr std::array<std::uint32_t, 256> CrcTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        // Each entry is what eight shifts make of one byte, low bit first: 128 shifts down to 1 in
        // seven steps, and the eighth turns it into 0xEDB88320.
        std::uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit) {
            c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    return table;
}();

// The range must lie within `bytes`, as nothing here checks it. A count of 0 gives 0.
static std::uint32_t Crc(const std::string& bytes, std::size_t from, std::size_t count) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = from; i < from + count; ++i) {
        c = CrcTable[(c ^ static_cast<std::uint8_t>(bytes[i])) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

// ReadHeaderBody takes the fields in this same order, so a change to one needs the same change to
// the other, and a new ReplayFormatVersion.
static std::string HeaderBody(const ReplayHeader& header) {
    std::string body;
    PutString(body, header.programVersion);
    PutVarint(body, header.gameArguments.size());
    for (const std::string& argument : header.gameArguments) {
        PutString(body, argument);
    }
    // The seconds are signed and a varint is not, so ZigZag folds the sign in first.
    PutVarint(body, ZigZag(header.startUnixSeconds));
    PutVarint(body, header.startTimeOfDayMs);
    return body;
}

std::string EncodeReplay(const LoadedReplay& replay) {
    std::string input;
    PutVarint(input, replay.files.size());
    for (const ReplayFile& file : replay.files) {
        PutString(input, file.name);
        PutString(input, file.bytes);
    }
    // The records carry no length of their own: they are whatever follows the last file, which is
    // how DecodeReplay finds them.
    return PackReplay(replay.header, input + replay.records);
}

std::string PackReplay(const ReplayHeader& header, const std::string& input) {
    std::string bytes = Magic;
    PutLittleEndian(bytes, ReplayFormatVersion, 2);
    const std::string body = HeaderBody(header);
    PutLittleEndian(bytes, static_cast<std::uint32_t>(body.size()), 4);
    bytes += body;
    // Covers all that is written so far, from Magic to the end of the body. ReadOutside works it
    // out over the same range.
    PutLittleEndian(bytes, Crc(bytes, 0, bytes.size()), 4);
    const std::string packed = PackInputs(input);
    PutLittleEndian(bytes, static_cast<std::uint32_t>(input.size()), 4);
    PutLittleEndian(bytes, static_cast<std::uint32_t>(packed.size()), 4);
    // Taken over the inputs before packing, so that it also shows whether unpacking gave back the
    // same bytes.
    PutLittleEndian(bytes, Crc(input, 0, input.size()), 4);
    return bytes + packed;
}

static ReplayHeader ReadHeaderBody(const std::string& bytes, std::size_t at, std::size_t end) {
    ByteReader in(bytes, at, end, "the header's fields");
    ReplayHeader header;
    // Nothing inside the body can be longer than the body, so its size serves as the limit for
    // each string and for the count.
    header.programVersion = in.String(end - at);
    for (std::size_t n = in.Count(end - at); n > 0; --n) {
        header.gameArguments.push_back(in.String(end - at));
    }
    header.startUnixSeconds = UnZigZag(in.Varint());
    const std::uint64_t timeOfDay = in.Varint();
    // A varint can hold more than the 32 bits kept below, where the cast would silently drop the
    // rest. Bytes left over after the last field are refused too.
    if (timeOfDay > 0xFFFFFFFF || !in.AtEnd()) {
        Damaged("the header's fields do not fit it");
    }
    header.startTimeOfDayMs = static_cast<std::uint32_t>(timeOfDay);
    return header;
}

static std::vector<ReplayFile> ReadFiles(ByteReader& in) {
    std::vector<ReplayFile> files;
    std::set<std::string> names;
    for (std::size_t n = in.Count(MaxKeptFiles); n > 0; --n) {
        ReplayFile file;
        file.name = in.String(255);
        // PlaceReplayFiles joins these names to a folder, so a name that is more than a plain file
        // name is refused already here.
        if (!SafeReplayFileName(file.name)) {
            throw ReplayError("holds a file whose name is not a plain file name");
        }
        // A second file of the same name could not be placed, as PlaceReplayFiles only makes files
        // that are not there yet.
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
            // Copied out of the end record because playback needs them earlier, when it meets an
            // interrupted call and hands them to the end handler.
            replay.endStatus = record.status;
            replay.endReason = record.reason;
            return;
        }
    }
    // Reached when the records run out without an end record, and also when there are none at all.
    Damaged("no end to its inputs");
}

// Where the packed inputs lie, and what they must unpack to.
struct PackedInputs {
    // Counted from the start of the whole file.
    std::size_t at = 0;
    std::uint32_t size = 0;
    std::uint32_t crc = 0;
};

// Every part of the file but what its packed inputs hold.
static PackedInputs ReadOutside(const std::string& bytes, ReplayHeader& header) {
    // Asked first, because no bytes at all also match the beginning of Magic and would be reported
    // as cut short.
    if (bytes.empty()) {
        throw ReplayError("empty");
    }
    if (bytes.compare(0, Magic.size(), Magic) != 0) {
        // A file shorter than Magic that agrees with it as far as it goes is a replay cut off
        // early; one differing byte makes it some other file.
        throw ReplayError(bytes.size() < Magic.size() && Magic.compare(0, bytes.size(), bytes) == 0
                              ? "cut short"
                              : "not a replay of Quarrifex");
    }
    ByteReader top(bytes, Magic.size(), bytes.size(), "the header");
    // Two bytes of version and four of body size must follow Magic.
    if (bytes.size() < Magic.size() + 6) {
        throw ReplayError("cut short");
    }
    // Read in a statement of its own, since the two sides of `|` may be evaluated in either order.
    // Bytes 2 and 1 give 2 + 256 = 258.
    const unsigned low = top.Byte();
    const unsigned version = low | top.Byte() << 8;
    // Judged before the header's check, as another format may lay out everything after this
    // differently.
    if (version != ReplayFormatVersion) {
        throw ReplayError("of replay format " + std::to_string(version) +
                          ", and this program plays format " + std::to_string(ReplayFormatVersion));
    }
    const std::uint32_t bodySize = top.LittleEndian();
    if (bodySize > MaxReplayHeaderBytes) {
        Damaged("its header is too large");
    }
    const std::size_t bodyAt = top.At();
    // The 16 bytes are four numbers of four: the header's CRC, the unpacked size, the packed size
    // and the inputs' CRC. A body of 20 bytes starts at 14, so the file needs at least 50.
    if (bytes.size() < bodyAt + bodySize + 16) {
        throw ReplayError("cut short");
    }
    // Starts just past the body and goes on through all four numbers, so its place afterwards is
    // where the packed inputs begin.
    ByteReader check(bytes, bodyAt + bodySize, bytes.size(), "the header");
    if (check.LittleEndian() != Crc(bytes, 0, bodyAt + bodySize)) {
        Damaged("its header fails its check");
    }
    header = ReadHeaderBody(bytes, bodyAt, bodyAt + bodySize);
    PackedInputs inputs;
    inputs.size = check.LittleEndian();
    const std::uint32_t packedSize = check.LittleEndian();
    inputs.crc = check.LittleEndian();
    // The header's CRC does not cover this size, so it is held to its limit before anything is
    // unpacked by it.
    if (inputs.size > MaxReplayInputBytes) {
        Damaged("its inputs are too large");
    }
    // With the test after it, this leaves only a file whose packed inputs end exactly where it
    // does.
    if (bytes.size() - check.At() < packedSize) {
        throw ReplayError("cut short");
    }
    if (bytes.size() - check.At() > packedSize) {
        Damaged("bytes past its end");
    }
    inputs.at = check.At();
    return inputs;
}

// The inputs are neither unpacked nor compared with their CRC here; DecodeReplay does that.
void CheckReplayOutside(const std::string& bytes) {
    ReplayHeader header;
    ReadOutside(bytes, header);
}

LoadedReplay DecodeReplay(const std::string& bytes) {
    LoadedReplay replay;
    const PackedInputs packed = ReadOutside(bytes, replay.header);
    // No packed size is needed: ReadOutside has made sure that the packed inputs run to the end of
    // the file.
    const std::string input = UnpackInputs(std::string_view(bytes).substr(packed.at), packed.size);
    if (Crc(input, 0, input.size()) != packed.crc) {
        Damaged("its inputs fail their check");
    }
    ByteReader in(input, 0, input.size(), "the inputs");
    replay.files = ReadFiles(in);
    // Must come after ReadFiles, which leaves the reader at the first record.
    replay.records = input.substr(in.At());
    CheckRecords(replay);
    return replay;
}

// RecordedRun adds the end to a copy of the records, so the recording goes on and this can be
// called again later in the run.
std::string ReplayFileBytes(int status, const std::string& endReason) {
    return EncodeReplay(RecordedRun(status, endReason));
}

void CheckReplaySize(std::uintmax_t bytes) {
    if (bytes > MaxReplayFileBytes) {
        throw ReplayError("larger than " + std::to_string(MaxReplayFileBytes >> 20) +
                          " MiB, which no replay is");
    }
}

LoadedReplay ReadReplayFile(const std::string& path) {
    struct stat info {};
    // Spares reading a regular file that is plainly too large. A failed stat is passed over, as
    // the read below reports its own error.
    if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        CheckReplaySize(static_cast<std::uintmax_t>(info.st_size));
    }
    std::string bytes;
    std::string error;
    // The limit is one byte above the largest size allowed, which leaves room for a file that is
    // too large to be caught by the size check after it.
    if (!ReadWholeFile(path, MaxReplayFileBytes + 1, bytes, error)) {
        throw ReplayError("cannot be read (" + error + ")");
    }
    // Asked again of what was really read, since a pipe has no size beforehand and a file may have
    // grown since stat.
    CheckReplaySize(bytes.size());
    return DecodeReplay(bytes);
}
