// The repeat of a held pad direction, at the pace the player set.
#pragma once
#include "platform/backend/sdl/sdl_controls.h"
#include <chrono>

// The last direction pressed and held repeats, as a held key does; pressing another takes over.
class PadRepeat {
  public:
    using Clock = std::chrono::steady_clock;

    void SetPace(const RepeatPace& pace);
    void Press(PadControl control, Clock::time_point now);
    void Release(PadControl control);
    // The repeats due by `now`, each counted once.
    int TakeDue(Clock::time_point now);
    PadControl Held() const { return held; }
    // When the next repeat is due; max while none is.
    Clock::time_point NextDue() const;

  private:
    Clock::duration Interval() const;

    RepeatPace pace;
    bool holding = false;
    PadControl held = PadUp;
    Clock::time_point pressedAt;
    int given = 0;
};
