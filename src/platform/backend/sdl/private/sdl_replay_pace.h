// The pace of a replay shown in the window: its own clock against the game's.
#pragma once
#include "platform/backend/sdl/sdl_window.h"
#include <chrono>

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
