// A replay shown to the player, in the window or the page, played to its end.
#include "app/replay_viewing.h"
#include "platform/errors.h"
#include "platform/graphics.h"
#include "platform/replay.h"
#include "shell/entry.h"

namespace {

// The recorded run's own end, a closed window or the simulator's: the playback is over, and the
// game's calls on its way out are the machine's.
void EndAsRecorded(int status, const std::string&) {
    StopReplay();
    throw ProgramEnd{status};
}

} // namespace

int PlayToTheEnd(const ReplayHeader& header, bool (*endedByViewer)(), std::string& problem) {
    SetPlaybackEndHandler(EndAsRecorded);
    try {
        const int status = RunAndReport(header.gameArguments);
        if (!endedByViewer()) {
            FinishPlayback();
        }
        StopReplay();
        return status;
    } catch (const ReplayEndsEarly& early) {
        problem = ProblemText(early);
    } catch (const ReplayDiverges& diverges) {
        problem = ProblemText(diverges, header);
    }
    StopReplay();
    CloseGraph();
    return ReplayProblemStatus;
}
