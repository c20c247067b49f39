// A replay shown to the player, in the window or the page: its pace against the game's clock, and
// what the player's keys do to it. Pure: each machine keeps its own clock and sleeps its own way.
#pragma once
#include <chrono>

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

// The viewer's keys: Space pauses and goes on, Right doubles the speed up to FastestReplay and
// Left halves it. A pause waits for the machine to begin it where the game has drawn all it drew
// at the replay's last moment: in a wait, or before the inputs of a later moment.
class ReplayViewer {
  public:
    // Space: ends a pause at once (true), or asks for one or takes the asking back (false).
    bool PausePressed();
    // Right or Left at the game's clock `game`: false where the speed would leave 1 to
    // FastestReplay, which leaves it as it was.
    bool SpeedPressed(bool faster, std::chrono::nanoseconds game);
    // A pause asked for begins here: true once.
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
    void MomentReached(std::chrono::nanoseconds moment) { lastMoment_ = moment; }

  private:
    ReplayPace pace_;
    bool paused_ = false;
    bool pauseAsked_ = false;
    std::chrono::nanoseconds lastMoment_{-1};
};
