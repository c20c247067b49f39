// What the controls of a gamepad give the game, and the repeat of a held direction.
#include "platform/backend/sdl/sdl_pad_map.h"

// Maps a gamepad's controls to game keys, with one table for a round and one for the menus, and
// times the repeats of a held direction. The names must stand in the order of PadControl, as
// PadControlNamed turns an index straight into a control. PadRepeat follows only the control
// pressed last.
const std::array<const char*, PadControlCount> PadControlNames{
    "up",    "down", "left",          "right",          "a", "b", "x", "y",
    "start", "back", "left_shoulder", "right_shoulder",
};

std::optional<PadControl> PadControlNamed(std::string_view name) {
    for (std::size_t control = 0; control < PadControlCount; ++control) {
        if (name == PadControlNames[control]) {
            return static_cast<PadControl>(control);
        }
    }
    return std::nullopt;
}

bool IsDirection(PadControl control) {
    return control <= PadRight;
}

PadMap DefaultPadMap() {
    PadMap map;
    map.round[PadDown] = KeyDown;
    map.round[PadLeft] = KeyLeft;
    map.round[PadRight] = KeyRight;
    map.round[PadA] = KeyRotate;
    map.round[PadB] = KeyDrop;
    map.round[PadStart] = KeyPause;
    map.round[PadBack] = KeyEscape;
    map.menus[PadUp] = KeyRotate;
    map.menus[PadDown] = KeyDown;
    map.menus[PadLeft] = KeyLeft;
    map.menus[PadRight] = KeyRight;
    map.menus[PadA] = KeyEnter;
    map.menus[PadBack] = KeyEscape;
    return map;
}

std::optional<GameKeyId> PadGameKey(const PadMap& map, bool inRound, PadControl control) {
    return (inRound ? map.round : map.menus)[control];
}

void PadRepeat::SetPace(const RepeatPace& pace_) {
    pace = pace_;
}

void PadRepeat::Press(PadControl control, Clock::time_point now) {
    // Any press replaces the one before, so pressing A while Left is held ends Left's repeat. A
    // pace of 0 never repeats, which also keeps Interval from dividing by it.
    holding = IsDirection(control) && pace.perSecond > 0;
    held = control;
    pressedAt = now;
    given = 0;
}

void PadRepeat::Release(PadControl control) {
    // Letting go of an earlier control leaves the newer one repeating.
    if (control == held) {
        holding = false;
    }
}

PadRepeat::Clock::duration PadRepeat::Interval() const {
    // Converted to the clock's finer unit before dividing, as one whole second divided by 10 would
    // be cut to 0.
    return std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / pace.perSecond;
}

PadRepeat::Clock::time_point PadRepeat::NextDue() const {
    if (!holding) {
        return Clock::time_point::max();
    }
    // With a delay of 200 ms and 10 a second, repeats fall due 200, 300 and 400 ms after the
    // press.
    return pressedAt + pace.delay + Interval() * given;
}

int PadRepeat::TakeDue(Clock::time_point now) {
    int due = 0;
    // Each repeat counted moves NextDue on, so a late call catches up: at 350 ms in that example
    // it returns 2.
    while (holding && NextDue() <= now) {
        ++given;
        ++due;
    }
    return due;
}
