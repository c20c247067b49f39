// Built into a test's own quarri only: a gamepad made by SDL's virtual joystick, pressed by the
// lines a test writes into the named pipe $QUARRI_VIRTUAL_PAD:
//   attach | detach | button NAME 0|1 | axis NAME VALUE
// with SDL's game controller names of buttons and axes (a, b, start, dpleft, leftx, ...).
#include "platform/backend/sdl/private/sdl_signals.h"
#include <SDL.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

SDL_Joystick* pad = nullptr;
int padIndex = -1;

// The game starts SDL's game controllers once its window is open.
void WaitForControllers() {
    while (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void Attach() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Quarrifex test pad";
    padIndex = SDL_JoystickAttachVirtualEx(&desc);
    pad = padIndex >= 0 ? SDL_JoystickOpen(padIndex) : nullptr;
    if (pad == nullptr) {
        std::fprintf(stderr, "virtual pad: %s\n", SDL_GetError());
    }
}

void Detach() {
    SDL_JoystickClose(pad);
    pad = nullptr;
    SDL_JoystickDetachVirtual(padIndex);
}

void Act(const std::string& line) {
    std::istringstream words(line);
    std::string command, name;
    int value = 0;
    words >> command >> name >> value;
    if (command == "attach") {
        Attach();
    } else if (command == "detach") {
        Detach();
    } else if (command == "button") {
        SDL_JoystickSetVirtualButton(pad, SDL_GameControllerGetButtonFromString(name.c_str()),
                                     static_cast<Uint8>(value));
    } else if (command == "axis") {
        SDL_JoystickSetVirtualAxis(pad, SDL_GameControllerGetAxisFromString(name.c_str()),
                                   static_cast<Sint16>(value));
    }
}

void ReadCommands(std::string pipe) {
    std::ifstream commands(pipe);
    WaitForControllers();
    std::string line;
    while (std::getline(commands, line)) {
        Act(line);
    }
}

// Started before main, with the end signals held so that they still reach the game thread alone.
const bool started = [] {
    const char* pipe = std::getenv("QUARRI_VIRTUAL_PAD");
    if (pipe != nullptr) {
        const EndSignalsHeld held;
        std::thread(ReadCommands, std::string(pipe)).detach();
    }
    return pipe != nullptr;
}();

} // namespace
