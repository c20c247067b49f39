// A replay shown in the page: the viewer's keys, its pace, the page's line that says how it
// plays, and the replay the page hands over to be watched.
#include "platform/backend/web/web_replay.h"
#include "platform/backend/web/web_page.h"
#include "platform/replay.h"
#include "platform/replay_pace.h"
#include <emscripten.h>
#include <optional>
#include <string>

namespace {

EM_JS(double, WatchedReplaySize, (), {
    const watched = Module.quarriPage.watched;
    return watched ? watched.length : -1;
});

EM_JS(void, TakeWatchedReplay, (char* out), { HEAPU8.set(Module.quarriPage.watched, out); });

EM_JS(int, WatchedStartSize, (),
      { return new TextEncoder().encode(Module.quarriPage.watchedStart).length; });

EM_JS(void, TakeWatchedStart, (char* out),
      { HEAPU8.set(new TextEncoder().encode(Module.quarriPage.watchedStart), out); });

EM_JS(void, WatchAgainInPage, (const char* start),
      { Module.quarriPage.watchAgain(UTF8ToString(start)); });

EM_JS(void, ShowPaceInPage, (int speed, int paused, const char* position),
      { Module.quarriPage.replayPace(speed, !!paused, UTF8ToString(position)); });

EM_JS(void, ReplayEndedInPage, (int status, const char* problem),
      { Module.quarriPage.replayEnded(status, UTF8ToString(problem)); });

bool showing = false;
bool endedByViewer = false;
ReplayViewer viewer;
std::optional<ReplayStart> jumpedBack;
// What the line says, told to the page only when it changes.
std::string shown;

void ShowPace(std::chrono::nanoseconds game) {
    std::string position = viewer.Position(game);
    if (position != shown) {
        shown = std::move(position);
        ShowPaceInPage(viewer.Speed(), viewer.Paused() ? 1 : 0, shown.c_str());
    }
}

std::optional<ReplayJump> JumpOfKey(std::string_view key) {
    if (key == "PageUp") {
        return ReplayJump::Back;
    }
    if (key == "PageDown") {
        return ReplayJump::Forward;
    }
    if (key == "Home") {
        return ReplayJump::Start;
    }
    if (key == "Tab") {
        return ReplayJump::NextKey;
    }
    return std::nullopt;
}

// Back, the run is played again from its start in the page started afresh; forward, it plays on.
ReplayKey Jump(ReplayJump jump, std::chrono::nanoseconds game) {
    const ReplayJumped jumped = viewer.Jump(jump, game);
    switch (jumped.way) {
    case ReplayJumped::Way::Nowhere:
        return ReplayKey::Steered;
    case ReplayJumped::Way::Back:
        jumpedBack = jumped.start;
        return ReplayKey::Steered;
    case ReplayJumped::Way::Forward:
        break;
    }
    ShowPace(game);
    return ReplayKey::Skips;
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

std::string ReplayStartToWatch() {
    std::string text(static_cast<std::size_t>(WatchedStartSize()), '\0');
    TakeWatchedStart(text.data());
    return text;
}

void ShowReplayInPage(const ReplayTimes& times, const ReplayStart& start) {
    showing = true;
    viewer.Show(times, start);
    ShowPace(std::chrono::nanoseconds::zero());
}

void WatchAgainFrom(const std::string& start) {
    WatchAgainInPage(start.c_str());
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
    const std::optional<ReplayJump> jump = JumpOfKey(key);
    if (key != " " && !faster && key != "ArrowLeft" && key != "Escape" && !jump) {
        return ReplayKey::Unused;
    }
    if (repeat) {
        return ReplayKey::Steered;
    }
    if (key == "Escape") {
        return ReplayKey::Ends;
    }
    if (jump) {
        return Jump(*jump, game);
    }
    if (key == " ") {
        viewer.PausePressed();
    } else {
        viewer.SpeedPressed(faster, game);
    }
    ShowPace(game);
    return ReplayKey::Steered;
}

void JumpBackIfAsked() {
    if (jumpedBack) {
        const ReplayStart start = *jumpedBack;
        jumpedBack.reset();
        throw ReplayJumpBack{start};
    }
}

double PacedWaitMs(unsigned ms) {
    return ms / static_cast<double>(viewer.Speed());
}

bool PauseBegins(std::chrono::nanoseconds game) {
    if (!viewer.PauseBegins()) {
        return false;
    }
    ShowPace(game);
    return true;
}

bool ReplayPaused() {
    return viewer.Paused();
}

bool LaterThanLastMoment(std::chrono::nanoseconds moment) {
    return viewer.LaterThanLastMoment(moment);
}

bool MomentReached(std::chrono::nanoseconds moment) {
    return viewer.MomentReached(moment);
}

std::chrono::nanoseconds ReplayTimeLeft(std::chrono::nanoseconds moment,
                                        std::chrono::nanoseconds game) {
    const std::chrono::nanoseconds left = viewer.TimeLeft(moment, game);
    ShowPace(game);
    return left;
}

bool SkippingReplay() {
    return viewer.Skipping();
}

bool SkipsPast(std::chrono::nanoseconds moment, std::chrono::nanoseconds game) {
    return viewer.SkippedPast(moment, game);
}

void ViewerEndsReplay() {
    if (showing) {
        endedByViewer = true;
        StopReplay();
    }
}
