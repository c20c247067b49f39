// main() of the web page: the game's folder kept in the browser, then the game on the canvas,
// recorded; or a replay shown there.
#include "app/kept_replays.h"
#include "app/replay_viewing.h"
#include "app/window/replay_files.h"
#include "app/window/replay_start.h"
#include "platform/backend/web/web_page.h"
#include "platform/errors.h"
#include "platform/graphics.h"
#include "platform/replay.h"
#include "platform/replay_format.h"
#include "shell/entry.h"
#include "topten/topten.h"
#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The table as last written by KeepNewEntries.
TopTen kept;

bool SameTable(const TopTen& a, const TopTen& b) {
    return std::equal(std::begin(a.TopTenNames), std::end(a.TopTenNames),
                      std::begin(b.TopTenNames)) &&
           std::equal(std::begin(a.TopTenScores), std::end(a.TopTenScores),
                      std::begin(b.TopTenScores));
}

// A page is closed or reloaded with no word to the game, so a new entry is written as soon as
// the game waits for the player, not only at the end of the run as in the window.
void KeepNewEntries() {
    if (topTen.TopTenChanged && !SameTable(topTen, kept)) {
        SaveTopTen();
        kept = topTen;
    }
}

// A jump back ends the game's run, and the page starts afresh to show the replay from that moment.
int PlayWatched(const ReplayHeader& header) {
    try {
        std::string problem;
        const int status = PlayToTheEnd(header, ReplayEndedByViewer, problem);
        ShowReplayEnded(status, problem);
        return status;
    } catch (const ReplayJumpBack& jump) {
        StopReplay();
        CloseGraph();
        WatchAgainFrom(ReplayStartText(jump.start));
        return 0;
    }
}

// A replay plays in a fresh folder of the page's memory that holds the files the recorded run
// read: the player's own files in the browser's storage are never touched, nor even read.
int WatchReplay(const std::string& bytes) {
    LoadedReplay replay;
    try {
        CheckReplaySize(bytes.size());
        replay = DecodeReplay(bytes);
    } catch (const ReplayError& error) {
        ShowReplayEnded(ReplayProblemStatus, error.what());
        return ReplayProblemStatus;
    }
    const ReplayHeader header = HeaderOf(replay);
    std::optional<ReplayFolder> folder;
    try {
        folder.emplace(replay);
        if (chdir(folder->Path().c_str()) != 0) {
            throw RunTimeError(AccessDenied, "enter the folder", folder->Path().string());
        }
    } catch (const RunTimeError& error) {
        ReportFailure(DescribeRunTimeError(error));
        ShowReplayEnded(error.code, "");
        return error.code;
    }
    ShowReplayInPage(TimesOf(replay), ReplayStartIn(ReplayStartToWatch()).value_or(ReplayStart{}));
    StartPlayback(std::move(replay));
    return PlayWatched(header);
}

int PlayGame(const std::vector<std::string>& arguments) {
    try {
        EnterGameFolder();
    } catch (const RunTimeError& error) {
        ReportFailure(DescribeRunTimeError(error));
        ShowProgramEnded(error.code);
        return error.code;
    }
    SetKeyWaitHook(KeepNewEntries);
    KeepEveryReplayOfTheRun(LastReplayFile, arguments);
    const int status = RunAndReport(arguments);
    ShowProgramEnded(status);
    return status;
}

} // namespace

int main(int argc, char** argv) {
    if (const std::optional<std::string> replay = ReplayToWatch()) {
        return WatchReplay(*replay);
    }
    return PlayGame(std::vector<std::string>(argv + 1, argv + argc));
}
