// The repeat of a held pad direction.
#include "platform/backend/sdl/private/sdl_pad_repeat.h"

// Repeats are reckoned from the time of the press and the count already given, so a late TakeDue
// catches up without shifting the later ones.
void PadRepeat::SetPace(const RepeatPace& pace_) {
    pace = pace_;
}

void PadRepeat::Press(PadControl control, Clock::time_point now) {
    holding = IsDirection(control) && pace.perSecond > 0;
    held = control;
    pressedAt = now;
    given = 0;
}

void PadRepeat::Release(PadControl control) {
    // Letting go of a direction that another has replaced leaves the newer one repeating.
    if (control == held) {
        holding = false;
    }
}

PadRepeat::Clock::duration PadRepeat::Interval() const {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / pace.perSecond;
}

PadRepeat::Clock::time_point PadRepeat::NextDue() const {
    if (!holding) {
        return Clock::time_point::max();
    }
    // With 500 ms and 11 a second, repeats fall about 500, 591 and 682 ms after the press.
    return pressedAt + pace.delay + Interval() * given;
}

int PadRepeat::TakeDue(Clock::time_point now) {
    int due = 0;
    while (holding && NextDue() <= now) {
        ++given;
        ++due;
    }
    return due;
}
