// Replays: every input the game takes from the machine, kept so that a run can be played again
// exactly, in the window or on the virtual machine.
#include "platform/replay.h"
#include "platform/backend/backend.h"
#include "platform/errors.h"
#include "platform/file_bytes.h"
#include "platform/key_buffer.h"
#include "platform/replay_records.h"
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <set>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Recorder {
    bool on = false;
    ReplayHeader header;
    RecordWriter writer;
    std::uint64_t counted = 0; // calls since the last entry that gave nothing
    bool inCall = false;
    std::vector<std::uint8_t> pushed; // during the call under way
    std::vector<ReplayFile> files;
    std::set<std::string> written; // in lower case, as names match in any case
};

struct Player {
    bool on = false;
    LoadedReplay replay;
    std::unique_ptr<RecordReader> reader;
    InputRecord next;
    std::uint64_t skipLeft = 0; // calls to let pass before `next`
    std::uint64_t atMs = 0;     // the last moment reached
};

void EndByThrowing(int status, const std::string&) {
    throw ProgramEnd{status};
}

} // namespace

static Recorder recorder;
static Player player;
static void (*endHandler)(int, const std::string&) = EndByThrowing;

void StopReplay() {
    recorder = {};
    player = {};
}

void StartRecording(ReplayHeader header) {
    StopReplay();
    recorder.on = true;
    recorder.header = std::move(header);
}

bool Recording() {
    return recorder.on;
}

static void (*recordingKeeper)(std::uint64_t momentMs) = nullptr;

void SetRecordingKeeper(void (*keep)(std::uint64_t momentMs)) {
    recordingKeeper = keep;
}

static void AddEntry(InputRecord record) {
    record.skipped = recorder.counted;
    recorder.counted = 0;
    recorder.writer.Add(record);
}

LoadedReplay RecordedRun(int status, const std::string& endReason) {
    RecordWriter writer = recorder.writer;
    InputRecord end;
    end.kind = RecordKind::End;
    end.skipped = recorder.counted;
    end.momentMs = BackendElapsedMs();
    end.status = status;
    end.reason = endReason;
    writer.Add(end);
    LoadedReplay replay;
    replay.header = recorder.header;
    replay.files = recorder.files;
    replay.records = writer.Bytes();
    return replay;
}

const ReplayHeader& HeaderOf(const LoadedReplay& replay) {
    return replay.header;
}

ReplayTimes TimesOf(const LoadedReplay& replay) {
    ReplayTimes times;
    RecordReader reader(replay.records);
    InputRecord record = reader.Next();
    for (; record.kind != RecordKind::End; record = reader.Next()) {
        if (!record.codes.empty() &&
            (times.keyMs.empty() || times.keyMs.back() != record.momentMs)) {
            times.keyMs.push_back(record.momentMs);
        }
    }
    times.lengthMs = record.momentMs;
    return times;
}

void PlaceReplayFiles(const LoadedReplay& replay, const std::filesystem::path& folder) {
    for (const ReplayFile& file : replay.files) {
        const std::string path = (folder / file.name).string();
        if (!SafeReplayFileName(file.name)) {
            throw RunTimeError(AccessDenied, "place", path);
        }
        // Made afresh, never through a link or over a file already there.
        const int fd =
            open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        bool written = fd >= 0 && WriteAllAt(fd, file.bytes.data(), file.bytes.size(), 0);
        if (fd >= 0 && close(fd) != 0) {
            written = false;
        }
        if (!written) {
            throw RunTimeError(WriteError, "place", path);
        }
    }
}

ReplayFolder::ReplayFolder(const LoadedReplay& replay) {
    std::error_code failed;
    std::filesystem::path temporary = std::filesystem::temp_directory_path(failed);
    if (failed) {
        temporary = "/tmp";
    }
    std::string pattern = (temporary / "quarri-replay-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw RunTimeError(WriteError, "make the folder", pattern, errno);
    }
    path_ = pattern;
    try {
        PlaceReplayFiles(replay, path_);
    } catch (...) {
        std::filesystem::remove_all(path_, failed);
        throw;
    }
}

ReplayFolder::~ReplayFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

static void Advance() {
    player.next = player.reader->Next();
    player.skipLeft = player.next.skipped;
}

static void Reach(std::uint64_t momentMs) {
    BackendReachMoment(momentMs);
    player.atMs = std::max(player.atMs, momentMs);
}

static void PushCodes(const std::vector<std::uint8_t>& codes) {
    for (std::uint8_t code : codes) {
        BufferCode(code);
    }
}

// What the machine gave between calls comes once the calls before it are done, where the game saw
// it; the next call holds the run until its moment, so nothing here waits (or may end the run).
static void PushBetweenCalls() {
    while (player.skipLeft == 0 && player.next.kind == RecordKind::Pushed) {
        PushCodes(player.next.codes);
        Advance();
    }
}

void StartPlayback(LoadedReplay replay) {
    StopReplay();
    player.replay = std::move(replay);
    player.reader = std::make_unique<RecordReader>(player.replay.records);
    player.on = true;
    Advance();
    PushBetweenCalls();
}

bool PlayingBack() {
    return player.on;
}

void SetPlaybackEndHandler(void (*end)(int status, const std::string& reason)) {
    endHandler = end != nullptr ? end : EndByThrowing;
}

void FinishPlayback() {
    if (player.on && (player.skipLeft > 0 || player.next.kind != RecordKind::End)) {
        throw ReplayDiverges{player.atMs};
    }
}

std::string ProblemText(const ReplayEndsEarly& early) {
    return "replay ends early at " + MomentText(early.atMs);
}

std::string ProblemText(const ReplayDiverges& diverges, const ReplayHeader& header) {
    std::string text = "replay does not match this program at " + MomentText(diverges.atMs);
    if (header.programVersion != QUARRI_VERSION) {
        text += " (it was recorded by version " + header.programVersion + ")";
    }
    return text;
}

std::uint64_t ReplayLengthMs(const LoadedReplay& replay) {
    RecordReader reader(replay.records);
    std::uint64_t lengthMs = 0;
    while (!reader.AtEnd()) {
        lengthMs = reader.Next().momentMs;
    }
    return lengthMs;
}

std::string MomentText(std::uint64_t ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%llu:%02u.%02u", static_cast<unsigned long long>(ms / 60000),
                  static_cast<unsigned>(ms / 1000 % 60), static_cast<unsigned>(ms / 10 % 100));
    return text;
}

// A time read always gives a time, and a wait for a key returns with one: each is an entry of its
// own, so that no loop of the game runs on counted calls alone, however many a file claims.
static bool AlwaysKept(RecordKind kind) {
    return kind == RecordKind::TimeRead || kind == RecordKind::WaitForKey;
}

// The recorded answer to a call of this kind; a call that gave nothing when recorded gets an
// empty one.
static InputRecord Played(RecordKind kind) {
    if (player.skipLeft > 0) {
        if (AlwaysKept(kind)) {
            throw ReplayDiverges{player.atMs};
        }
        --player.skipLeft;
        PushBetweenCalls();
        return {};
    }
    InputRecord record = std::move(player.next);
    if (record.kind == RecordKind::End) {
        player.next = std::move(record);
        Reach(player.next.momentMs); // where the recording stopped
        throw ReplayEndsEarly{player.atMs};
    }
    const bool interrupted = record.kind == RecordKind::Interrupt && record.call == kind;
    if (record.kind != kind && !interrupted) {
        throw ReplayDiverges{player.atMs};
    }
    Reach(record.momentMs);
    PushCodes(record.codes);
    Advance();
    if (interrupted) {
        endHandler(player.replay.endStatus, player.replay.endReason);
        throw ProgramEnd{player.replay.endStatus};
    }
    PushBetweenCalls();
    return record;
}

// The backend's call, with what it gave kept; an exception out of it (a closed window, the
// simulator's end) is kept as the end of the run in that call.
template <class Call> static std::uint32_t Recorded(RecordKind kind, Call call) {
    // Before the call, which may be a wait of any length for a key.
    if (recordingKeeper != nullptr) {
        recordingKeeper(BackendElapsedMs());
    }
    recorder.inCall = true;
    recorder.pushed.clear();
    InputRecord record;
    try {
        record.value = call();
    } catch (...) {
        recorder.inCall = false;
        record.kind = RecordKind::Interrupt;
        record.call = kind;
        record.momentMs = BackendElapsedMs();
        record.codes = std::move(recorder.pushed);
        AddEntry(std::move(record));
        throw;
    }
    recorder.inCall = false;
    if (AlwaysKept(kind) || !recorder.pushed.empty()) {
        record.kind = kind;
        record.momentMs = BackendElapsedMs();
        record.codes = std::move(recorder.pushed);
        AddEntry(std::move(record));
    } else {
        ++recorder.counted;
    }
    return record.value;
}

std::uint32_t MachineTimeOfDayMs() {
    if (player.on) {
        return Played(RecordKind::TimeRead).value;
    }
    if (recorder.on) {
        return Recorded(RecordKind::TimeRead, [] { return BackendTimeOfDayMs(); });
    }
    return BackendTimeOfDayMs();
}

// A call the machine still answers while a replay plays (the window presents, sounds, opens).
template <class Call> static void Passed(RecordKind kind, Call call) {
    if (player.on) {
        call();
        Played(kind);
    } else if (recorder.on) {
        Recorded(kind, [&call] { return call(), 0u; });
    } else {
        call();
    }
}

// A call the replay answers in place of the machine.
template <class Call> static void Answered(RecordKind kind, Call call) {
    if (player.on) {
        Played(kind);
    } else if (recorder.on) {
        Recorded(kind, [&call] { return call(), 0u; });
    } else {
        call();
    }
}

void MachinePollKeys() {
    // Played back, the window's own keys steer the playback.
    Passed(RecordKind::Poll, [] { BackendPollKeys(); });
}

void MachineWaitForKey() {
    Answered(RecordKind::WaitForKey, [] { BackendWaitForKey(); });
}

// Played back, the pace comes from the recorded moments: nothing is left to sleep for.
void MachineIdle(unsigned hundredths) {
    Answered(RecordKind::Idle, [hundredths] { BackendIdle(hundredths); });
}

void MachineWait(unsigned ms) {
    if (player.on) {
        // The window's sound keeps its timeline from the waits; a wait the recorded run was ended
        // in lasted only to that end.
        const bool endsHere = player.skipLeft == 0 && player.next.kind == RecordKind::Interrupt &&
                              player.next.call == RecordKind::Wait;
        if (!endsHere) {
            BackendWait(ms);
        }
        Played(RecordKind::Wait);
        return;
    }
    Answered(RecordKind::Wait, [ms] { BackendWait(ms); });
}

void MachineTone(unsigned hz) {
    Passed(RecordKind::Tone, [hz] { BackendTone(hz); });
}

void MachineOpenScreen() {
    Passed(RecordKind::OpenScreen, [] { BackendOpenScreen(); });
}

void MachineCloseScreen() {
    Passed(RecordKind::CloseScreen, [] { BackendCloseScreen(); });
}

bool MachineCodeTaken(std::uint8_t code) {
    if (player.on) {
        return false;
    }
    if (recorder.on && recorder.inCall) {
        recorder.pushed.push_back(code);
    } else if (recorder.on) {
        InputRecord record;
        record.kind = RecordKind::Pushed;
        record.momentMs = BackendElapsedMs();
        record.codes = {code};
        AddEntry(std::move(record));
    }
    return true;
}

void CheckReplay(ReplayCheck check, std::uint32_t value) {
    if (player.on) {
        if (player.skipLeft > 0 || player.next.kind != RecordKind::Check ||
            player.next.check != check || player.next.value != value) {
            throw ReplayDiverges{player.atMs};
        }
        Advance();
        PushBetweenCalls();
    } else if (recorder.on) {
        InputRecord record;
        record.kind = RecordKind::Check;
        record.momentMs = recorder.writer.LastMomentMs();
        record.check = check;
        record.value = value;
        AddEntry(std::move(record));
    }
}

static std::string LowerCase(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

void KeepReadFile(const std::string& name) {
    if (!recorder.on || !SafeReplayFileName(name) || recorder.written.count(LowerCase(name)) > 0 ||
        recorder.files.size() >= MaxKeptFiles ||
        std::any_of(recorder.files.begin(), recorder.files.end(),
                    [&name](const ReplayFile& file) { return file.name == name; })) {
        return;
    }
    ReplayFile file{name, {}};
    std::string error;
    if (ReadWholeFile(name, MaxKeptFileBytes, file.bytes, error)) {
        recorder.files.push_back(std::move(file));
    }
}

void NoteWrittenFile(const std::string& name) {
    if (recorder.on) {
        recorder.written.insert(LowerCase(name));
    }
}
