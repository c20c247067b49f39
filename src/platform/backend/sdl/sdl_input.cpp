// Window events: keys reach the keyboard buffer as BIOS codes, closing the window ends the game.
#include "platform/backend/sdl/sdl_input.h"
#include "platform/backend/backend.h"
#include "platform/backend/sdl/sdl_keymap.h"
#include "platform/backend/sdl/sdl_video.h"
#include "platform/errors.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include <algorithm>
#include <vector>

namespace {

KeyTranslator translator;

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
        throw ProgramEnd{0};
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        RepaintWindow();
        break;
    default:
        break;
    }
    return false;
}

// Pending events in the queue, each acted on; true when any of them gave a key code.
bool PumpEvents() {
    bool pushed = false;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        pushed = HandleEvent(event) || pushed;
    }
    return pushed;
}

// How long SDL may sleep before the next picture is due, rounded up to whole milliseconds.
int MsUntilPresentDue() {
    const auto left = NextPresentDue() - WindowClock::now();
    return std::max(1,
                    static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count()));
}

} // namespace

bool HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        throw ProgramEnd{0};
    case SDL_WINDOWEVENT:
        return HandleWindowEvent(event.window);
    case SDL_KEYDOWN:
        return Push(translator.KeyDown(event.key.keysym));
    case SDL_TEXTINPUT:
        return Push(translator.Text(event.text.text));
    default:
        return false;
    }
}

void ServiceWindow() {
    if (WindowIsOpen()) {
        PumpEvents();
        PresentIfDue();
    }
}

void BackendPollKeys() {
    ServiceWindow();
}

void BackendWaitForKey() {
    if (!WindowIsOpen()) {
        throw RunTimeError(GraphicsError, "wait for a key", "no window is open");
    }
    bool pushed = PumpEvents();
    while (!pushed) {
        PresentIfDue();
        SDL_Event event;
        const int got = ScreenChanged ? SDL_WaitEventTimeout(&event, MsUntilPresentDue())
                                      : SDL_WaitEvent(&event);
        pushed = got != 0 && HandleEvent(event);
    }
}
