// A replay shown to the player: its pace against the game's clock, and the viewer's keys.
#include "platform/replay_pace.h"
#include <algorithm>
#include <utility>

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

void ReplayViewer::Show(const ReplayTimes& times, const ReplayStart& start) {
    times_ = times;
    pace_.speed = start.speed;
    if (start.atMs > 0 || start.paused) {
        SkipTo(start.atMs, start.paused);
    }
}

bool ReplayViewer::PauseBegins() {
    if (!pauseAsked_ || skipping_) {
        return false;
    }
    pauseAsked_ = false;
    paused_ = true;
    return true;
}

// A jump made before the last one's landing moment was reached takes its place.
void ReplayViewer::SkipTo(std::uint64_t ms, bool pausedAfter) {
    skipping_ = true;
    landed_ = false;
    skipToMs_ = ms;
    paused_ = false;
    pauseAsked_ = pausedAfter;
}

// Forward the run plays on to the target; back it is the machine's to play again from its start.
ReplayJumped ReplayViewer::Jump(ReplayJump jump, std::chrono::nanoseconds game) {
    const std::uint64_t at = PositionMs(game);
    const std::optional<std::uint64_t> target = JumpTarget(jump, at, times_);
    if (!target) {
        return {};
    }
    const ReplayStart start{*target, pace_.speed, PauseWanted()};
    if (*target < at) {
        return {ReplayJumped::Way::Back, start};
    }
    SkipTo(*target, start.paused);
    return {ReplayJumped::Way::Forward, start};
}

// The picture at a moment is all the game drew up to the first of its moments after it.
bool ReplayViewer::SkippedPast(std::chrono::nanoseconds moment, std::chrono::nanoseconds game) {
    if (!skipping_) {
        return false;
    }
    if (moment <= std::chrono::milliseconds(skipToMs_)) {
        return true;
    }
    skipping_ = false;
    landed_ = true;
    pace_.JumpTo(std::chrono::milliseconds(skipToMs_), game);
    return false;
}

bool ReplayViewer::MomentReached(std::chrono::nanoseconds moment) {
    lastMoment_ = moment;
    return std::exchange(landed_, false);
}

std::uint64_t ReplayViewer::PositionMs(std::chrono::nanoseconds game) const {
    if (skipping_) {
        return skipToMs_;
    }
    return static_cast<std::uint64_t>(std::max<long long>(
        std::chrono::floor<std::chrono::milliseconds>(pace_.ReplayAt(game)).count(), 0));
}

std::string ReplayViewer::Position(std::chrono::nanoseconds game) const {
    return PositionText(PositionMs(game), times_.lengthMs) + ", " + std::to_string(pace_.speed) +
           "x" + (paused_ ? ", paused" : "");
}

std::chrono::nanoseconds ReplayViewer::TimeLeft(std::chrono::nanoseconds moment,
                                                std::chrono::nanoseconds game) {
    const std::chrono::nanoseconds left = pace_.Until(moment, game);
    if (left == std::chrono::nanoseconds::zero()) {
        return left;
    }
    const std::chrono::nanoseconds at = pace_.ReplayAt(game);
    const std::chrono::nanoseconds toSecond =
        std::chrono::floor<std::chrono::seconds>(at) + std::chrono::seconds(1) - at;
    return std::min(left, (toSecond + std::chrono::nanoseconds(pace_.speed - 1)) / pace_.speed);
}
