// Built into a test's own quarri only: a gamepad made by SDL's virtual joystick, pressed by the
// lines a test writes into the named pipe $QUARRI_VIRTUAL_PAD:
//   attach | detach | button NAME 0|1 | axis NAME VALUE
// with SDL's game controller names of buttons and axes (a, b, start, dpleft, leftx, ...). Each
// line is written back to $QUARRI_VIRTUAL_PAD.taken once the game has taken it in: the pad
// opened or closed by the game, a button's or axis's new state read by it. A test then knows
// that a press was seen before it lets go, whatever the machine's pace.
#include <SDL.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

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

// What tells that the game has taken the line in, asked again until it does. The game's own
// reading of the pad moves the state of the joystick, which this module opened too.
std::function<bool()> Act(const std::string& line) {
    std::istringstream words(line);
    std::string command, name;
    int value = 0;
    words >> command >> name >> value;
    if (command == "attach") {
        Attach();
        const SDL_JoystickID id = SDL_JoystickInstanceID(pad);
        return [id] { return SDL_GameControllerFromInstanceID(id) != nullptr; };
    }
    if (command == "detach") {
        const SDL_JoystickID id = SDL_JoystickInstanceID(pad);
        Detach();
        return [id] { return SDL_GameControllerFromInstanceID(id) == nullptr; };
    }
    if (command == "button") {
        const int button = SDL_GameControllerGetButtonFromString(name.c_str());
        SDL_JoystickSetVirtualButton(pad, button, static_cast<Uint8>(value));
        return [button, value] { return SDL_JoystickGetButton(pad, button) == value; };
    }
    if (command == "axis") {
        const int axis = SDL_GameControllerGetAxisFromString(name.c_str());
        SDL_JoystickSetVirtualAxis(pad, axis, static_cast<Sint16>(value));
        return [axis, value] { return SDL_JoystickGetAxis(pad, axis) == value; };
    }
    return [] { return true; };
}

// The game's window, known by the process id that SDL gives it; 0 while there is none.
Window GameWindow(Display* display) {
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
    for (unsigned i = 0; i < count && found == 0; ++i) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* value = nullptr;
        if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type,
                               &format, &items, &after, &value) == Success &&
            value != nullptr && items == 1 &&
            *reinterpret_cast<unsigned long*>(value) == static_cast<unsigned long>(getpid())) {
            found = children[i];
        }
        XFree(value);
    }
    XFree(children);
    return found;
}

// A real pad is plugged in and out through a device node that the game watches; this one has
// none, so the game, asleep in an idle menu, is woken by a message to its window instead. Its
// presses are found as a real pad's are, by reading it while it is open.
void WakeTheGame(Display* display) {
    const Window window = GameWindow(display);
    if (window == 0) {
        return;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "QUARRI_VIRTUAL_PAD", False);
    event.xclient.format = 32;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

void ReadCommands(std::string pipe) {
    std::ifstream commands(pipe);
    std::ofstream taken(pipe + ".taken");
    WaitForControllers();
    Display* display = XOpenDisplay(nullptr);
    std::string line;
    while (std::getline(commands, line)) {
        const std::function<bool()> takenIn = Act(line);
        if (display != nullptr && (line == "attach" || line == "detach")) {
            WakeTheGame(display);
        }
        // The test fails on its own deadline when a line is never taken in.
        while (!takenIn()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        taken << line << std::endl;
    }
}

// Started before main, with the end signals blocked as the game blocks them in all its threads,
// so that they still reach the game thread's waits alone.
const bool started = [] {
    const char* pipe = std::getenv("QUARRI_VIRTUAL_PAD");
    if (pipe != nullptr) {
        sigset_t ends;
        sigset_t saved;
        sigemptyset(&ends);
        for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
            sigaddset(&ends, signal);
        }
        pthread_sigmask(SIG_BLOCK, &ends, &saved);
        std::thread(ReadCommands, std::string(pipe)).detach();
        pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    }
    return pipe != nullptr;
}();

} // namespace
