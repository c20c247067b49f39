// What the controls of a gamepad give the game, in a round and elsewhere, and the pace at which a
// held direction repeats.
#pragma once
#include "platform/backend/sdl/sdl_key_bindings.h"
#include <chrono>
#include <optional>
#include <string_view>

// The four directions are the D-pad's and the left stick's alike.
enum PadControl : std::size_t {
    PadUp,
    PadDown,
    PadLeft,
    PadRight,
    PadA,
    PadB,
    PadX,
    PadY,
    PadStart,
    PadBack,
    PadLeftShoulder,
    PadRightShoulder,
    PadControlCount,
};

// Each control's name in the config file, after "pad_" or "pad_menu_".
extern const std::array<const char*, PadControlCount> PadControlNames;
std::optional<PadControl> PadControlNamed(std::string_view name);
bool IsDirection(PadControl control);

using PadControls = std::array<std::optional<GameKeyId>, PadControlCount>;

// A round is played with the directions moving the piece, A turning it and B dropping it; in the
// menus, the editor and the dialogs the directions are the arrows and A chooses.
struct PadMap {
    PadControls round;
    PadControls menus;
    bool operator==(const PadMap&) const = default;
};
PadMap DefaultPadMap();

// What the control gives where the game is now, if anything.
std::optional<GameKeyId> PadGameKey(const PadMap& map, bool inRound, PadControl control);

// A keyboard's typematic pace by default: 500 ms, then 11 a second.
struct RepeatPace {
    std::chrono::milliseconds delay{500};
    int perSecond = 11; // 0: no repeat
    bool operator==(const RepeatPace&) const = default;
};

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
