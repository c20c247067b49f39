// A replay shown to the player: its pace against the game's clock, and the viewer's keys.
#include "platform/replay_pace.h"

namespace {

using namespace std::chrono_literals;

// A replay this far behind its moments, on the game's clock, goes on from where it is; a lag
// under it is a sleep that ended late, which the next moments take back.
constexpr auto CatchUpAtMost = 20ms;

} // namespace

std::chrono::nanoseconds ReplayPace::ReplayAt(std::chrono::nanoseconds game) const {
    return replayAtAnchor + (game - gameAtAnchor) * speed;
}

std::chrono::nanoseconds ReplayPace::Until(std::chrono::nanoseconds moment,
                                           std::chrono::nanoseconds game) {
    const std::chrono::nanoseconds reached = ReplayAt(game);
    if (reached >= moment) {
        if (reached - moment > CatchUpAtMost * speed) {
            replayAtAnchor = moment;
            gameAtAnchor = game;
        }
        return std::chrono::nanoseconds::zero();
    }
    return (moment - reached + std::chrono::nanoseconds(speed - 1)) / speed;
}

void ReplayPace::ChangeSpeed(int faster, std::chrono::nanoseconds game) {
    replayAtAnchor = ReplayAt(game);
    gameAtAnchor = game;
    speed = faster;
}

void ReplayPace::JumpTo(std::chrono::nanoseconds replay, std::chrono::nanoseconds game) {
    replayAtAnchor = replay;
    gameAtAnchor = game;
}

bool ReplayViewer::PausePressed() {
    if (paused_) {
        paused_ = false;
        return true;
    }
    pauseAsked_ = !pauseAsked_;
    return false;
}

bool ReplayViewer::SpeedPressed(bool faster, std::chrono::nanoseconds game) {
    const int speed = faster ? pace_.speed * 2 : pace_.speed / 2;
    if (speed < 1 || speed > FastestReplay) {
        return false;
    }
    pace_.ChangeSpeed(speed, game);
    return true;
}

bool ReplayViewer::PauseBegins() {
    if (!pauseAsked_) {
        return false;
    }
    pauseAsked_ = false;
    paused_ = true;
    return true;
}
