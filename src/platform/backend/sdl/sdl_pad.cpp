// The gamepads: SDL's game controllers, opened as they are plugged in, their controls given to the
// game as key codes.
#include "platform/backend/sdl/private/sdl_pad.h"
#include "platform/backend/sdl/private/sdl_controls_screen.h"
#include "platform/backend/sdl/private/sdl_keymap.h"
#include "platform/keyboard.h"
#include <SDL.h>
#include <algorithm>
#include <optional>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

// SDL reads a pad only when asked and offers nothing a sleep could wait on, so while one is open
// it is read at the pace of a polling loop (docs/backends.md).
constexpr auto OpenPadLook = 1ms;
// A pad plugged in is looked for on the wakes there are anyway, and on a change of the folder of
// input devices; the system tells SDL of a new pad only once it has set the new device up, after
// the folder changed, so the look goes on for a while.
constexpr auto PlugLook = 250ms;
constexpr auto LookAfterPlugging = 2s;
constexpr const char* InputDevices = "/dev/input";
// Half way out, the stick counts as a direction held.
constexpr Sint16 StickLean = 16384;

constexpr std::uint8_t ByButton = 1;
constexpr std::uint8_t ByStick = 2;

PadMap map = DefaultPadMap();
PadRepeat repeat;
std::vector<SDL_GameController*> pads;
bool started = false;
WindowClock::time_point nextLook;
// An inotify descriptor on the input devices' folder, -1 where there is none to watch.
int plugWatch = -1;
WindowClock::time_point lookUntil;
// Which of the D-pad (or a button) and the stick hold each control.
std::array<std::uint8_t, PadControlCount> heldBy{};

// Under the controls screen a control is the screen's, and the game gets nothing.
bool Give(PadControl control, bool repeated) {
    if (ControlsScreenAsked()) {
        if (ControlsScreenPad(control, repeated)) {
            map = KeptInputSettings().pad;
        }
        return false;
    }
    const std::optional<GameKeyId> gameKey =
        PadGameKey(map, CurrentKeyUse() == KeyUse::Round, control);
    if (!gameKey) {
        return false;
    }
    const KeyEntry entry = EntryOf(*gameKey);
    if (entry.extended) {
        PushExtendedKey(entry.code);
    } else {
        PushKeyCode(entry.code);
    }
    return true;
}

// A control gives its code when it is first held, whether by the D-pad or the stick.
bool Hold(PadControl control, std::uint8_t by, bool down) {
    const bool was = heldBy[control] != 0;
    heldBy[control] = down ? heldBy[control] | by : heldBy[control] & ~by;
    const bool is = heldBy[control] != 0;
    if (is == was) {
        return false;
    }
    if (!is) {
        repeat.Release(control);
        return false;
    }
    repeat.Press(control, WindowClock::now());
    return Give(control, false);
}

std::optional<PadControl> ControlOf(Uint8 button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return PadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return PadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return PadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return PadRight;
    case SDL_CONTROLLER_BUTTON_A:
        return PadA;
    case SDL_CONTROLLER_BUTTON_B:
        return PadB;
    case SDL_CONTROLLER_BUTTON_X:
        return PadX;
    case SDL_CONTROLLER_BUTTON_Y:
        return PadY;
    case SDL_CONTROLLER_BUTTON_START:
        return PadStart;
    case SDL_CONTROLLER_BUTTON_BACK:
        return PadBack;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return PadLeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return PadRightShoulder;
    default:
        return std::nullopt;
    }
}

// A pad's press that comes after the pad went away (SDL reads it and learns of the removal on
// different threads) would be held for ever; it is none of an open pad's.
bool FromAnOpenPad(SDL_JoystickID id) {
    return std::any_of(pads.begin(), pads.end(), [id](SDL_GameController* pad) {
        return SDL_GameControllerGetAttached(pad) == SDL_TRUE &&
               SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id;
    });
}

bool Button(const SDL_ControllerButtonEvent& event) {
    const std::optional<PadControl> control = ControlOf(event.button);
    return control && FromAnOpenPad(event.which) &&
           Hold(*control, ByButton, event.state == SDL_PRESSED);
}

bool Stick(const SDL_ControllerAxisEvent& event) {
    if ((event.axis != SDL_CONTROLLER_AXIS_LEFTX && event.axis != SDL_CONTROLLER_AXIS_LEFTY) ||
        !FromAnOpenPad(event.which)) {
        return false;
    }
    const bool across = event.axis == SDL_CONTROLLER_AXIS_LEFTX;
    const bool back = Hold(across ? PadLeft : PadUp, ByStick, event.value <= -StickLean);
    const bool forth = Hold(across ? PadRight : PadDown, ByStick, event.value >= StickLean);
    return back || forth;
}

void Open(int index) {
    SDL_GameController* pad = SDL_IsGameController(index) ? SDL_GameControllerOpen(index) : nullptr;
    if (pad == nullptr) {
        return;
    }
    if (std::find(pads.begin(), pads.end(), pad) != pads.end()) {
        SDL_GameControllerClose(pad); // opened twice: once is enough
        return;
    }
    pads.push_back(pad);
}

// What a pad that goes away held is let go, as if every control came back.
void Close(SDL_JoystickID id) {
    const auto gone = std::find_if(pads.begin(), pads.end(), [id](SDL_GameController* pad) {
        return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id;
    });
    if (gone == pads.end()) {
        return;
    }
    SDL_GameControllerClose(*gone);
    pads.erase(gone);
    heldBy = {};
    repeat.Release(repeat.Held());
}

} // namespace

void SetPadSettings(const PadMap& map_, const RepeatPace& pace) {
    map = map_;
    repeat.SetPace(pace);
}

void OpenPads() {
    started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    nextLook = WindowClock::now();
    plugWatch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (plugWatch >= 0 &&
        inotify_add_watch(plugWatch, InputDevices, IN_CREATE | IN_ATTRIB | IN_DELETE) < 0) {
        close(plugWatch);
        plugWatch = -1;
    }
}

int PlugWatch() {
    return plugWatch;
}

void PlugWatchReadable() {
    char events[4096];
    while (read(plugWatch, events, sizeof events) > 0) {
    }
    const auto now = WindowClock::now();
    nextLook = now;
    lookUntil = now + LookAfterPlugging;
}

void ClosePads() {
    if (plugWatch >= 0) {
        close(plugWatch);
        plugWatch = -1;
    }
    for (SDL_GameController* pad : pads) {
        SDL_GameControllerClose(pad);
    }
    pads.clear();
    heldBy = {};
    repeat.Release(repeat.Held());
    started = false;
}

bool HandlePadEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
        Open(event.cdevice.which);
        return false;
    case SDL_CONTROLLERDEVICEREMOVED:
        Close(event.cdevice.which);
        return false;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        return Button(event.cbutton);
    case SDL_CONTROLLERAXISMOTION:
        return Stick(event.caxis);
    default:
        return false;
    }
}

// The pads' events are taken off SDL's queue on their own, so that reading a pad never costs a
// look at the display.
bool ServicePads(WindowClock::time_point now) {
    bool pushed = false;
    if (started && now >= nextLook) {
        nextLook = now + (pads.empty() ? PlugLook : OpenPadLook);
        SDL_JoystickUpdate();
        SDL_Event event;
        while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_JOYAXISMOTION,
                              SDL_CONTROLLERSENSORUPDATE) > 0) {
            pushed = HandlePadEvent(event) || pushed;
        }
    }
    for (int due = repeat.TakeDue(now); due > 0; --due) {
        pushed = Give(repeat.Held(), true) || pushed;
    }
    return pushed;
}

WindowClock::time_point NextPadDue(WindowClock::time_point now) {
    auto look = WindowClock::time_point::max();
    if (!pads.empty()) {
        look = now + EventPace;
    } else if (started && now < lookUntil) {
        look = nextLook;
    }
    return std::min(look, repeat.NextDue());
}
