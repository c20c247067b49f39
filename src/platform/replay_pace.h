// A replay shown to the player, in the window or the page: its pace against the game's clock, and
// what the player's keys do to it. Pure: each machine keeps its own clock and sleeps its own way.
#pragma once
#include "platform/replay.h"
#include "platform/replay_seek.h"
#include <chrono>
#include <cstdint>
#include <string>

constexpr int FastestReplay = 16;

// The replay's own clock against the game's: it runs `speed` times as fast, and where the program
// fell behind the recorded moments it goes on from where it is rather than rushing to catch up.
struct ReplayPace {
    int speed = 1;
    std::chrono::nanoseconds replayAtAnchor{0};
    std::chrono::nanoseconds gameAtAnchor{0};

    std::chrono::nanoseconds ReplayAt(std::chrono::nanoseconds game) const;
    // The time left on the game's clock until the replay reaches `moment`; none when it has.
    std::chrono::nanoseconds Until(std::chrono::nanoseconds moment, std::chrono::nanoseconds game);
    void ChangeSpeed(int faster, std::chrono::nanoseconds game);
    // From `game` on the replay goes on from `replay`.
    void JumpTo(std::chrono::nanoseconds replay, std::chrono::nanoseconds game);
};

// Where a replay shown begins to be shown: from the moment `atMs` of it (the run before it played
// on unseen), at the viewer's speed and paused or not.
struct ReplayStart {
    std::uint64_t atMs = 0;
    int speed = 1;
    bool paused = false;
};
// The player jumped back in the replay shown: the game's run cannot go back, so it is ended by
// this, and the replay is to be shown again from its start, unseen up to `start.atMs`.
struct ReplayJumpBack {
    ReplayStart start;
};

// Where a jump key took the replay: nowhere (Tab after the last key), forward (the run plays on
// unseen to the target), or back, which the machine makes by showing the replay again from
// `start`.
struct ReplayJumped {
    enum class Way { Nowhere, Forward, Back } way = Way::Nowhere;
    ReplayStart start;
};

// The viewer's keys: Space pauses and goes on, Right doubles the speed up to FastestReplay and
// Left halves it, PgDn, PgUp, Home and Tab jump. A pause waits for the machine to begin it where
// the game has drawn all it drew at the replay's last moment: in a wait, or before the inputs of
// a later moment.
class ReplayViewer {
  public:
    // The replay's length and keys, and where it is shown from: a start past its beginning, or
    // paused, is a jump forward to it.
    void Show(const ReplayTimes& times, const ReplayStart& start);
    // Space: ends a pause at once (true), or asks for one or takes the asking back (false).
    bool PausePressed();
    // Right or Left at the game's clock `game`: false where the speed would leave 1 to
    // FastestReplay, which leaves it as it was.
    bool SpeedPressed(bool faster, std::chrono::nanoseconds game);
    // A pause asked for begins here: true once; never while a jump plays on, which carries it to
    // where it lands.
    bool PauseBegins();
    bool Paused() const { return paused_; }
    // Paused or a pause asked for: what a jump in the replay carries over to where it lands.
    bool PauseWanted() const { return paused_ || pauseAsked_; }
    // The machine ends a pause or begins one itself, as a jump does: nothing is asked for after.
    void Pause(bool pause) {
        paused_ = pause;
        pauseAsked_ = false;
    }
    int Speed() const { return pace_.speed; }
    ReplayPace& Pace() { return pace_; }
    bool LaterThanLastMoment(std::chrono::nanoseconds moment) const { return moment > lastMoment_; }
    // The replay has reached the moment: true where a jump landed on it, so that the tone the game
    // last asked for sounds from here (all the game played before it was unheard, and the
    // replay's clock went on from the target).
    bool MomentReached(std::chrono::nanoseconds moment);

    // A jump key at the game's clock `game`. Forward, the run is to play on unseen from here
    // (Skipping), a pause ended and carried, as one asked for, to where it lands.
    ReplayJumped Jump(ReplayJump jump, std::chrono::nanoseconds game);
    // While a jump forward plays the run on: no picture, sound or wait.
    bool Skipping() const { return skipping_; }
    // Whether the jump under way has yet to pass this moment. The first moment past its target
    // lands it: the replay's clock is at the target from `game` on, and a pause it carried is
    // asked for, to begin before that moment's inputs.
    bool SkippedPast(std::chrono::nanoseconds moment, std::chrono::nanoseconds game);
    // The moment shown at `game`, in ms: a jump's target while it plays on.
    std::uint64_t PositionMs(std::chrono::nanoseconds game) const;
    // Where the replay is, its length and speed: "0:42 / 3:10, 2x", and ", paused".
    std::string Position(std::chrono::nanoseconds game) const;
    // The time left on the game's clock until the replay reaches `moment`, never past its next
    // whole second, where the position shown changes.
    std::chrono::nanoseconds TimeLeft(std::chrono::nanoseconds moment,
                                      std::chrono::nanoseconds game);

  private:
    void SkipTo(std::uint64_t ms, bool pausedAfter);

    ReplayPace pace_;
    ReplayTimes times_;
    bool paused_ = false;
    bool pauseAsked_ = false;
    std::chrono::nanoseconds lastMoment_{-1};
    bool skipping_ = false;
    std::uint64_t skipToMs_ = 0;
    bool landed_ = false;
};
