// Taking in the window's events: the game's keys, the window's own, and sleeps that the display
// cuts short.
#include "platform/backend/sdl/private/sdl_input.h"
#include "platform/backend/sdl/private/sdl_controls_screen.h"
#include "platform/backend/sdl/private/sdl_display.h"
#include "platform/backend/sdl/private/sdl_focus.h"
#include "platform/backend/sdl/private/sdl_keymap.h"
#include "platform/backend/sdl/private/sdl_pad.h"
#include "platform/backend/sdl/private/sdl_replay.h"
#include "platform/backend/sdl/private/sdl_signals.h"
#include "platform/backend/sdl/private/sdl_sound.h"
#include "platform/backend/sdl/private/sdl_video.h"
#include "platform/backend/sdl/sdl_controls.h"
#include "platform/errors.h"
#include "platform/keyboard.h"
#include <ctime>
#include <poll.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

// For this long after a key every poll takes in events, for the input method's answer
// (docs/backends.md).
constexpr auto AfterKeyPumping = 250ms;

// A poll this soon after the display was last seen to have nothing takes its word for it.
constexpr auto QuietStillFresh = 1ms;

KeyTranslator translator;
// Full screen switches asked for while events are taken in, applied once they all are: a switch
// can wait long on a display without a window manager, so thousands of queued presses count
// as one (or none), and a close or an end signal among them comes first.
bool fullscreenDue = false;
// When the display was last seen to have nothing for us: events taken in, or none there.
WindowClock::time_point quietAt;
WindowClock::time_point pumpUntil;

bool Push(const std::vector<KeyEntry>& entries) {
    for (const KeyEntry& entry : entries) {
        if (entry.extended) {
            PushExtendedKey(entry.code);
        } else {
            PushKeyCode(entry.code);
        }
    }
    return !entries.empty();
}

bool HandleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
        ViewerEndsReplay();
        throw ProgramEnd{0};
    case SDL_WINDOWEVENT_EXPOSED:
        RepaintWindow();
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        WindowResized();
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST:
        WindowFocusChanged(event.event == SDL_WINDOWEVENT_FOCUS_GAINED);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        WindowMinimisedChanged(event.event == SDL_WINDOWEVENT_MINIMIZED);
        break;
    default:
        break;
    }
    return false;
}

// Alt+Enter, F1, F9, F11 and F12 belong to the window; the game never sees them. Holding one down
// acts once. A replay shown has no controls to change.
bool HandlePlatformKey(const SDL_KeyboardEvent& event) {
    const SDL_Keycode sym = event.keysym.sym;
    if (sym == SDLK_F1 && !ControlsScreenAsked()) {
        if (event.repeat == 0 && !ShowingReplay()) {
            AskForControlsScreen();
        }
        return true;
    }
    const bool alt = (event.keysym.mod & KMOD_ALT) != 0;
    const bool fullscreen =
        sym == SDLK_F11 || (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER));
    if (!fullscreen && sym != SDLK_F12 && sym != SDLK_F9) {
        return false;
    }
    if (event.repeat == 0) {
        if (fullscreen) {
            fullscreenDue = !fullscreenDue;
        } else if (sym == SDLK_F9) {
            ToggleMute();
        } else {
            WriteScreenshot();
        }
    }
    return true;
}

void SwitchFullscreenIfDue() {
    if (fullscreenDue) {
        fullscreenDue = false;
        EndIfSignalled();
        ToggleFullscreen();
    }
}

bool DisplayReadable(int timeoutMs) {
    pollfd watched{DisplayFd(), POLLIN, 0};
    return poll(&watched, 1, timeoutMs) != 0;
}

timespec TimespecOf(std::chrono::nanoseconds ns) {
    return {static_cast<time_t>(ns.count() / 1'000'000'000),
            static_cast<long>(ns.count() % 1'000'000'000)};
}

} // namespace

bool HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        ViewerEndsReplay();
        throw ProgramEnd{0};
    case SDL_WINDOWEVENT:
        return HandleWindowEvent(event.window);
    case SDL_KEYDOWN:
        if (HandlePlatformKey(event.key)) {
            return false;
        }
        if (ShowingReplay()) {
            HandleReplayKey(event.key);
            return false;
        }
        if (ControlsScreenAsked()) {
            if (ControlsScreenKey(event.key)) {
                translator.Bind(KeptInputSettings().keys);
            }
            return false;
        }
        return Push(translator.KeyDown(event.key.keysym, CurrentKeyUse()));
    case SDL_TEXTINPUT:
        // A replay's keys are the recorded ones only.
        return !ShowingReplay() && !ControlsScreenAsked() && Push(translator.Text(event.text.text));
    default:
        return HandlePadEvent(event);
    }
}

void SetInputSettings(const InputSettings& settings) {
    KeepInputSettings(settings);
    translator.Bind(settings.keys);
    SetPadSettings(settings.pad, settings.padRepeat);
}

bool EventsMayBeWaiting(WindowClock::time_point now) {
    if (!DisplayWatched() || EventsMayWait() || now < pumpUntil) {
        return true;
    }
    if (now - quietAt < QuietStillFresh) {
        return false;
    }
    quietAt = now;
    return DisplayReadable(0);
}

bool PumpEvents() {
    quietAt = WindowClock::now();
    EventsTakenIn();
    bool pushed = false;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        pushed = HandleEvent(event) || pushed;
    }
    SwitchFullscreenIfDue();
    if (pushed) {
        pumpUntil = quietAt + AfterKeyPumping;
    }
    return pushed;
}

bool PumpingAfterKey(WindowClock::time_point now) {
    return now < pumpUntil;
}

WindowClock::time_point LastSeenQuiet() {
    return quietAt;
}

// What Xlib already read off the connection would not wake the sleep: it is taken in first
// (docs/backends.md).
DisplaySleep SleepOnDisplay(WindowClock::time_point now, WindowClock::time_point until) {
    bool pushed = false;
    if (WindowIsOpen() && (!DisplayWatched() || EventsMayWait())) {
        pushed = PumpEvents();
        now = WindowClock::now();
    }
    const auto left = until - now;
    if (left <= 0ns) {
        return {true, pushed};
    }
    const bool onDisplay = DisplayWatched() && WindowIsOpen();
    // A sleep without end is a wait for an event, which only they and end signals end.
    const timespec timeout = TimespecOf(left);
    const timespec* limit = until == WindowClock::time_point::max() ? nullptr : &timeout;
    pollfd watched[2] = {{onDisplay ? DisplayFd() : -1, POLLIN, 0}, {PlugWatch(), POLLIN, 0}};
    const int ready = ppoll(watched, 2, limit, EndSignalsOpen());
    if (ready == 0) {
        if (onDisplay) {
            quietAt = until;
        }
        return {true, pushed};
    }
    if (ready > 0 && watched[1].revents != 0) {
        PlugWatchReadable();
    }
    if (ready > 0 && watched[0].revents != 0) {
        pushed = PumpEvents() || pushed;
    }
    return {false, pushed};
}
