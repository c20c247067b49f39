// The window's input-to-picture latency: moves the falling piece left and right in turn, with keys
// sent through XTEST or with the D-pad of quarri_virtual_pad, and after each press polls the
// window's pixels through the X server until they change. With `fall`, each key is pressed as soon
// as the piece is seen to have fallen, right after the game's own picture. After each move it
// presses a key or a button that the round ignores and polls once, which times the measure's own
// part of each figure, and fails if that press changes the picture. Prints the median and the 99th
// percentile of the times from the move to the first changed picture, then those of the ignored
// press and its one poll, in milliseconds, tab-separated.
#include "percentile.h"
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double Milliseconds(Clock::duration time) {
    return std::chrono::duration<double, std::milli>(time).count();
}

struct ImageFree {
    void operator()(XImage* image) const { XDestroyImage(image); }
};
using Image = std::unique_ptr<XImage, ImageFree>;

struct Area {
    int x = 0, y = 0;
    unsigned width = 0, height = 0;
};

bool Named(Display* display, Window window, const char* name) {
    char* title = nullptr;
    const bool same = XFetchName(display, window, &title) != 0 && std::strcmp(title, name) == 0;
    XFree(title);
    return same;
}

// The game's window wherever it sits in the tree: a window manager puts it in a frame of its own.
Window FindWindow(Display* display, Window under) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, under, &root, &parent, &children, &count) == 0) {
        return 0;
    }
    for (unsigned i = 0; i < count && found == 0; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) == 0 ||
            attributes.map_state != IsViewable) {
            continue;
        }
        found = Named(display, children[i], "Quarrifex") ? children[i]
                                                         : FindWindow(display, children[i]);
    }
    XFree(children);
    return found;
}

Image Grab(Display* display, Window window, const Area& area) {
    return Image(
        XGetImage(display, window, area.x, area.y, area.width, area.height, AllPlanes, ZPixmap));
}

bool Same(const XImage& a, const XImage& b) {
    return std::memcmp(a.data, b.data, static_cast<std::size_t>(a.bytes_per_line) * a.height) == 0;
}

// The columns where two pictures of the whole window differ, over the window's full height: the
// piece moves within them, and falls down them between presses.
Area ChangedColumns(XImage& a, XImage& b) {
    int left = a.width, right = -1;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (XGetPixel(&a, x, y) != XGetPixel(&b, x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return {left, 0, static_cast<unsigned>(right - left + 1), static_cast<unsigned>(a.height)};
}

// One way of pressing: the keyboard through XTEST, or the virtual pad's pipe.
class Input {
  public:
    Input(Display* display, int pad) : display_(display), pad_(pad) {}

    bool Press(const std::string& name) {
        return pad_ < 0 ? Key(name) : Write("button " + name + " 1\n");
    }
    // A held direction would repeat; a key is released as it is sent.
    bool Release(const std::string& name) { return pad_ < 0 || Write("button " + name + " 0\n"); }

  private:
    bool Key(const std::string& name) {
        // An unknown name is NoSymbol, which a keycode with no symbols would match.
        const KeySym symbol = XStringToKeysym(name.c_str());
        const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display_, symbol);
        if (code == 0) {
            return false;
        }
        XTestFakeKeyEvent(display_, code, True, 0);
        XTestFakeKeyEvent(display_, code, False, 0);
        XFlush(display_);
        return true;
    }

    bool Write(const std::string& line) const {
        return write(pad_, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    }

    Display* display_;
    int pad_;
};

// The pad is plugged in first, and given longer than one fall of the piece (2.51 s at the
// slowest): a second after plugging it in, the game sleeping in its round missed the first press
// until the next fall.
int OpenPad(const char* pipe) {
    const int pad = open(pipe, O_WRONLY | O_CLOEXEC);
    if (pad >= 0 && write(pad, "attach\n", 7) == 7) {
        std::this_thread::sleep_for(3s);
    }
    return pad;
}

// Presses `name` and polls until the picture of `area` differs from the one before, for at most
// 2 s. Returns the changed picture, or none, and the time it took.
Image PressAndPoll(Display* display, Window window, const Area& area, Input& input,
                   const std::string& name, Clock::duration& took) {
    const Image before = Grab(display, window, area);
    const auto pressed = Clock::now();
    if (!before || !input.Press(name)) {
        return nullptr;
    }
    for (;;) {
        Image now = Grab(display, window, area);
        took = Clock::now() - pressed;
        if (!now || !Same(*before, *now)) {
            return now;
        }
        if (took > 2s) {
            return nullptr;
        }
    }
}

// Waits until the picture of `area` changes with nothing pressed, for at most 5 s: the piece's own
// fall. The picture is looked at every 200 us, so that the measure leaves the cores to the game
// and the X server; the press that follows comes within half a millisecond of the fall's picture.
bool SeeFall(Display* display, Window window, const Area& area) {
    const Image before = Grab(display, window, area);
    const auto start = Clock::now();
    while (before && Clock::now() - start < 5s) {
        std::this_thread::sleep_for(200us);
        const Image now = Grab(display, window, area);
        if (!now) {
            return false;
        }
        if (!Same(*before, *now)) {
            return true;
        }
    }
    return false;
}

// The piece moves within the columns that the first press changes, and falls down them; the
// first press, over the whole window, finds them and is not counted.
bool FindPiece(Display* display, Window window, Input& input, const std::string& move, Area& area) {
    const Image before = Grab(display, window, area);
    Clock::duration took{};
    if (!before || !PressAndPoll(display, window, area, input, move, took)) {
        return false;
    }
    // The first changed picture may be drawn in part: the piece taken away, not yet put.
    std::this_thread::sleep_for(100ms);
    const Image after = Grab(display, window, area);
    if (!after || Same(*before, *after)) {
        return false;
    }
    area = ChangedColumns(*before, *after);
    return true;
}

// Between presses the picture settles, and a released direction has not begun to repeat (after
// 500 ms).
bool Settle(Input& input, const std::string& name) {
    const bool released = input.Release(name);
    std::this_thread::sleep_for(100ms);
    return released;
}

enum class Still { Same, Changed, NotSent };

// Presses `name`, which changes nothing in a round, and polls the picture once: the same press and
// poll as a move's, with nothing to wait for, and `took` their time. The picture is then watched
// for 50 ms.
Still PressStill(Display* display, Window window, const Area& area, Input& input,
                 const std::string& name, Clock::duration& took) {
    const Image before = Grab(display, window, area);
    const auto pressed = Clock::now();
    if (!before || !input.Press(name)) {
        return Still::NotSent;
    }
    Image now = Grab(display, window, area);
    took = Clock::now() - pressed;
    bool same = now && Same(*before, *now);
    while (same && Clock::now() - pressed < 50ms) {
        now = Grab(display, window, area);
        same = now && Same(*before, *now);
    }
    // The pad takes its lines in one at a time, each as the game next reads it (every 10 ms while
    // the game sleeps): a press sent before the release was taken would wait for it.
    const bool released = input.Release(name);
    std::this_thread::sleep_for(20ms);
    if (!released) {
        return Still::NotSent;
    }
    return same ? Still::Same : Still::Changed;
}

// A change after the ignored press may be the piece's fall, which comes 2.51 s (or a second)
// apart: one seen twice in a row is the press's own. The fall's picture, seen drawn in part,
// settles first.
Still PressStillNoFall(Display* display, Window window, const Area& area, Input& input,
                       const std::string& name, Clock::duration& took) {
    const Still first = PressStill(display, window, area, input, name, took);
    if (first != Still::Changed) {
        return first;
    }
    std::this_thread::sleep_for(100ms);
    return PressStill(display, window, area, input, name, took);
}

} // namespace

int main(int argc, char** argv) {
    const bool byPad = argc > 2 && std::strcmp(argv[2], "pad") == 0;
    const bool afterFall = argc > 2 && std::strcmp(argv[2], "fall") == 0;
    const int first = byPad ? 5 : 4;
    if (argc < first + 1) {
        std::fprintf(stderr, "usage: screen_latency PRESSES key|fall IGNORED_KEYSYM KEYSYM...\n"
                             "       screen_latency PRESSES pad PIPE IGNORED_BUTTON BUTTON...\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "screen_latency: no X display\n");
        return 1;
    }
    const int pad = byPad ? OpenPad(argv[3]) : -1;
    if (byPad && pad < 0) {
        std::perror(argv[3]);
        return 1;
    }
    Input input(display, pad);
    const std::string still = argv[first - 1];
    const std::vector<std::string> moves(argv + first, argv + argc);
    const Window window = FindWindow(display, DefaultRootWindow(display));
    XWindowAttributes attributes;
    if (window == 0 || XGetWindowAttributes(display, window, &attributes) == 0) {
        std::fprintf(stderr, "screen_latency: no Quarrifex window\n");
        return 1;
    }
    Area area{0, 0, static_cast<unsigned>(attributes.width),
              static_cast<unsigned>(attributes.height)};
    if (!FindPiece(display, window, input, moves[0], area) || !Settle(input, moves[0])) {
        std::fprintf(stderr, "screen_latency: the first press moved nothing\n");
        return 1;
    }
    const int presses = std::atoi(argv[1]);
    std::vector<double> latencies, floors;
    for (int i = 1; i <= presses; ++i) {
        const std::string& move = moves[i % moves.size()];
        Clock::duration took{};
        if (afterFall && !SeeFall(display, window, area)) {
            std::fprintf(stderr, "screen_latency: the piece did not fall within 5 s of press %d\n",
                         i - 1);
            return 1;
        }
        if (!PressAndPoll(display, window, area, input, move, took) || !Settle(input, move)) {
            std::fprintf(stderr,
                         "screen_latency: press %d not sent, or nothing changed within 2 s\n", i);
            return 1;
        }
        latencies.push_back(Milliseconds(took));
        const Still after = PressStillNoFall(display, window, area, input, still, took);
        if (after != Still::Same) {
            std::fprintf(
                stderr, "screen_latency: %s %s after press %d\n", still.c_str(),
                after == Still::NotSent ? "not sent" : "changed the picture, twice in a row,", i);
            return 1;
        }
        floors.push_back(Milliseconds(took));
    }
    std::printf("%.1f\t%.1f\t%.2f\t%.2f\n", Percentile(latencies, 0.5), Percentile(latencies, 0.99),
                Percentile(floors, 0.5), Percentile(floors, 0.99));
    XCloseDisplay(display);
    return 0;
}
