// A replay shown in the page: the viewer's keys, its pace, the page's line that says how it
// plays, and the replay the page hands over to be watched.
#include "platform/backend/web/web_replay.h"
#include "platform/backend/web/web_page.h"
#include "platform/replay.h"
#include "platform/replay_pace.h"
#include <emscripten.h>

namespace {

EM_JS(double, WatchedReplaySize, (), {
    const watched = Module.quarriPage.watched;
    return watched ? watched.length : -1;
});

EM_JS(void, TakeWatchedReplay, (char* out), { HEAPU8.set(Module.quarriPage.watched, out); });

EM_JS(void, ShowPaceInPage, (int speed, int paused),
      { Module.quarriPage.replayPace(speed, !!paused); });

EM_JS(void, ReplayEndedInPage, (int status, const char* problem),
      { Module.quarriPage.replayEnded(status, UTF8ToString(problem)); });

bool showing = false;
bool endedByViewer = false;
ReplayViewer viewer;

void ShowPace() {
    ShowPaceInPage(viewer.Speed(), viewer.Paused() ? 1 : 0);
}

} // namespace

std::optional<std::string> ReplayToWatch() {
    const double size = WatchedReplaySize();
    if (size < 0) {
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    TakeWatchedReplay(bytes.data());
    return bytes;
}

void ShowReplayInPage() {
    showing = true;
    ShowPace();
}

bool ShowingReplay() {
    return showing;
}

bool ReplayEndedByViewer() {
    return endedByViewer;
}

void ShowReplayEnded(int status, const std::string& problem) {
    ReplayEndedInPage(status, problem.c_str());
}

ReplayKey HandleReplayKey(std::string_view key, bool repeat, std::chrono::nanoseconds game) {
    const bool faster = key == "ArrowRight";
    if (key != " " && !faster && key != "ArrowLeft" && key != "Escape") {
        return ReplayKey::Unused;
    }
    if (repeat) {
        return ReplayKey::Steered;
    }
    if (key == "Escape") {
        return ReplayKey::Ends;
    }
    if (key == " ") {
        viewer.PausePressed();
    } else {
        viewer.SpeedPressed(faster, game);
    }
    ShowPace();
    return ReplayKey::Steered;
}

double PacedWaitMs(unsigned ms) {
    return ms / static_cast<double>(viewer.Speed());
}

bool PauseBegins() {
    if (!viewer.PauseBegins()) {
        return false;
    }
    ShowPace();
    return true;
}

bool ReplayPaused() {
    return viewer.Paused();
}

bool LaterThanLastMoment(std::chrono::nanoseconds moment) {
    return viewer.LaterThanLastMoment(moment);
}

void MomentReached(std::chrono::nanoseconds moment) {
    viewer.MomentReached(moment);
}

std::chrono::nanoseconds ReplayTimeLeft(std::chrono::nanoseconds moment,
                                        std::chrono::nanoseconds game) {
    return viewer.Pace().Until(moment, game);
}

void ViewerEndsReplay() {
    if (showing) {
        endedByViewer = true;
        StopReplay();
    }
}
