// The replays that the window and the page keep of every run: the last run's, and each top-ten
// entry's.
#include "app/kept_replays.h"
#include "app/run_keeping.h"
#include "app/window/replay_files.h"
#include "platform/replay.h"
#include "platform/replay_format.h"
#include "shell/entry.h"
#include "topten/topten.h"
#include <algorithm>
#include <ctime>

namespace {

std::string lastReplayFile;
// When the run began, which names the entries' replays.
std::tm runStart{};

ReplayHeader StartOfRun(const std::vector<std::string>& gameArguments) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    localtime_r(&now.tv_sec, &runStart);
    ReplayHeader header;
    header.programVersion = QUARRI_VERSION;
    header.gameArguments = gameArguments;
    header.startUnixSeconds = now.tv_sec;
    // A leap second counts as the last second of its minute, as the window's clock reads it.
    const long seconds =
        (runStart.tm_hour * 60L + runStart.tm_min) * 60L + std::min(runStart.tm_sec, 59);
    header.startTimeOfDayMs = static_cast<std::uint32_t>(seconds * 1000 + now.tv_nsec / 1'000'000);
    return header;
}

// The same bytes for the last run and for each entry it made; false when one was not kept.
bool KeepReplays(const std::string& bytes) {
    bool kept = KeepReplay(lastReplayFile, bytes);
    for (const TopTenEntry& entry : topTen.entriesMade) {
        kept = KeepReplay(TopTenReplayFile(entry.score, entry.name, runStart), bytes) && kept;
    }
    return kept;
}

// A replay of a run cut short plays to where it was kept and says it ends early there. A replay
// that could not be kept is said once, and tried again only at the end.
void KeepTheRunSoFar(std::uint64_t momentMs) {
    if (RunKeepingDue(momentMs) && !KeepReplays(ReplayFileBytes(0))) {
        SetRecordingKeeper(nullptr);
    }
}

void KeepTheRun(int status) {
    SetRecordingKeeper(nullptr);
    const std::string bytes = ReplayFileBytes(status);
    StopReplay();
    KeepReplays(bytes);
}

} // namespace

void KeepEveryReplayOfTheRun(std::string lastFile, const std::vector<std::string>& gameArguments) {
    lastReplayFile = std::move(lastFile);
    StartRecording(StartOfRun(gameArguments));
    SetRecordingKeeper(KeepTheRunSoFar);
    SetEndOfRun(KeepTheRun);
}
