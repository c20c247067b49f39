// A private X server with quarri in it: starting both, keys, window pictures, sound and the end.
#include "x_session.h"
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <png.h>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
// Last: Xlib defines names such as None and Bool as macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// Starts a private Xvfb server, runs the game on it in a forked child, drives it through xdotool
// and Xlib calls, and reads back its pictures, window properties, error text and exit status. The
// server has to exist first, because the game, the window manager and the helper windows all take
// their display name from it. A game looks up its window id on first need and keeps it, and key
// input moves the focus there before anything is sent. Screen dumps and PNG files both become
// pictures of 0xRRGGBB pixels, so one comparison serves them all.
extern char** environ;

namespace {

// The cast to an unsigned byte matters where char is signed: 0xFF would otherwise widen to
// 0xFFFFFFFF and fill the higher bits. The bytes 00 00 00 64 give 100. The caller must make sure
// that offset + 3 lies inside the data.
std::uint32_t BigEndian(const std::string& data, std::size_t offset) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(data[offset + i]); };
    return std::uint32_t{byte(0)} << 24 | std::uint32_t{byte(1)} << 16 |
           std::uint32_t{byte(2)} << 8 | byte(3);
}

// Brings the colour part under the mask to the range 0 to 255. With the mask 0xF800 the shift is
// 11 and top is 31, so a value of 31 gives 255 and 16 gives 16 * 255 / 31 = 131.
std::uint32_t Channel(std::uint32_t pixel, std::uint32_t mask) {
    // A mask without a set bit would give the loop below nothing to stop at, and top would be zero
    // in the division.
    if (mask == 0) {
        return 0;
    }
    int shift = 0;
    while (((mask >> shift) & 1) == 0) {
        ++shift;
    }
    const std::uint32_t value = (pixel & mask) >> shift;
    const std::uint32_t top = mask >> shift;
    return top == 255 ? value : value * 255 / top;
}

// The xwd dump of a TrueColor window: a big-endian header, the window name, the colour table,
// then the pixels in the byte order the header gives.
Picture ParseXwd(const std::string& data) {
    // The fixed part of the header is 25 fields of 4 bytes. With these 100 bytes present every
    // field read below, up to number 19, lies inside the data; an xwd that failed and printed
    // nothing ends here.
    if (data.size() < 100) {
        throw std::runtime_error("xwd wrote no picture");
    }
    const auto field = [&](int i) { return BigEndian(data, static_cast<std::size_t>(i) * 4); };
    const std::uint32_t headerSize = field(0);
    const int width = static_cast<int>(field(4));
    const int height = static_cast<int>(field(5));
    const bool lsbFirst = field(7) == 0;
    const std::uint32_t bitsPerPixel = field(11);
    const std::uint32_t bytesPerLine = field(12);
    const std::uint32_t masks[3] = {field(14), field(15), field(16)};
    // The header size already counts the window name, and each entry of the colour table takes 12
    // bytes. A header of 107 bytes with 256 colours puts the first pixel at 107 + 3072 = 3179.
    const std::size_t start = headerSize + std::size_t{field(19)} * 12;
    // The loops below index the data without further checks, so the whole picture has to be there
    // before they start.
    if ((bitsPerPixel != 32 && bitsPerPixel != 24) ||
        data.size() < start + std::size_t{bytesPerLine} * static_cast<std::size_t>(height)) {
        throw std::runtime_error("xwd picture of an unexpected kind");
    }
    Picture picture{width, height, {}};
    picture.pixels.reserve(static_cast<std::size_t>(width) * height);
    const std::size_t bytes = bitsPerPixel / 8;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Rows may be padded, so the step from row to row is bytesPerLine and not the width
            // times the pixel size. Three 24-bit pixels take 9 bytes; padded to 12, row 1 starts
            // at 12.
            const std::size_t at = start + std::size_t{bytesPerLine} * y + bytes * x;
            std::uint32_t pixel = 0;
            for (std::size_t b = 0; b < bytes; ++b) {
                const std::uint32_t byte = static_cast<std::uint8_t>(data[at + b]);
                // With the lowest byte first, 33 22 11 00 becomes 0x00112233. With the highest
                // first, byte 0 of a 32-bit pixel is shifted by 8 * (4 - 1 - 0) = 24.
                pixel |= lsbFirst ? byte << (8 * b) : byte << (8 * (bytes - 1 - b));
            }
            // The masks come in the order red, green, blue, so the result is 0xRRGGBB however the
            // server lays out its own pixels.
            picture.pixels.push_back(Channel(pixel, masks[0]) << 16 |
                                     Channel(pixel, masks[1]) << 8 | Channel(pixel, masks[2]));
        }
    }
    return picture;
}

// A connection of the test's own to the X server, closed with the object.
class XConnection {
  public:
    // XOpenDisplay gives null when the server cannot be reached. Nothing is thrown here, so
    // whoever uses get() checks it first.
    explicit XConnection(const std::string& name) : display(XOpenDisplay(name.c_str())) {}
    ~XConnection() {
        if (display != nullptr) {
            XCloseDisplay(display);
        }
    }
    // A copy would close the same display a second time.
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;
    Display* get() const { return display; }

  private:
    Display* display;
};

// Xlib's default answer to an error is to end the process, which would leave the test's X server
// and a game waiting on its box. Every call on a window the test does not own goes under one of
// these: the window may have gone since it was found, and is then simply not there.
class XErrorsCaught {
  public:
    explicit XErrorsCaught(Display* display_) : display(display_) {
        // Errors of requests made earlier arrive during this sync and go to the handler that was
        // in force, so they are not counted here. The counter and the handler belong to the whole
        // process, so two of these must not overlap.
        XSync(display, False);
        caught = 0;
        previous = XSetErrorHandler(Count);
    }
    ~XErrorsCaught() {
        // Requests are buffered and their errors come later. This sync brings in the last of them
        // while Count is still the handler. It needs the connection open, which is why callers
        // declare this object after their XConnection: locals are destroyed in reverse order.
        XSync(display, False);
        XSetErrorHandler(previous);
    }
    XErrorsCaught(const XErrorsCaught&) = delete;
    XErrorsCaught& operator=(const XErrorsCaught&) = delete;
    // Whether any call so far failed, once the server has answered them all.
    bool Any() {
        XSync(display, False);
        return caught != 0;
    }

  private:
    static int Count(Display*, XErrorEvent*) {
        ++caught;
        return 0;
    }
    // Xlib's handler is the process's and takes no state of its own.
    static inline int caught = 0;
    Display* display;
    XErrorHandler previous = nullptr;
};

// Unless the test sets XDG_DATA_HOME, the game plays in the folder it starts in, as it did before
// it had a data folder; its config file lies beside that folder unless XDG_CONFIG_HOME is set.
// So no test reads or writes the user's own.
std::vector<std::string> QuarriInTestFolders(const std::filesystem::path& dir,
                                             const std::vector<std::string>& args,
                                             const Environment& env, const std::string& program) {
    // Both callers run this in the forked child, so the changes reach the game and leave the
    // environment of the test process alone.
    setenv("XDG_CONFIG_HOME", (dir.string() + ".config").c_str(), 1);
    // The tests read standard error, which is no terminal; a message box would wait for a player.
    setenv("QUARRI_ERROR_BOX", "no", 1);
    std::vector<std::string> argv = {program};
    if (env.count("XDG_DATA_HOME") == 0) {
        argv.insert(argv.end(), {"--data-dir", "."});
    }
    // Comes after the defaults above, so that a test's own XDG_CONFIG_HOME or QUARRI_ERROR_BOX
    // replaces them.
    for (const auto& [name, value] : env) {
        setenv(name.c_str(), value.c_str(), 1);
    }
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

} // namespace

// Appends to the name instead of adding a path component, so /tmp/a gives its neighbour
// /tmp/a-failed. It only forms the name; nothing is moved or created.
std::filesystem::path KeptTestFolder(const std::filesystem::path& folder) {
    return folder.string() + "-failed";
}

// QUARRI_UNDER_TEST wins over the built-in QUARRI_PATH, so the same tests can run against another
// copy of the program.
std::string QuarriUnderTest() {
    const char* installed = std::getenv("QUARRI_UNDER_TEST");
    return installed != nullptr ? installed : QUARRI_PATH;
}

Picture ReadPng(const std::filesystem::path& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, file.c_str()) == 0) {
        throw std::runtime_error("cannot read " + file.string());
    }
    // The format has to be set between the two read calls: the first fills in the size, and the
    // format then decides both how large the buffer must be and what the second call writes. Here
    // that is three bytes a pixel.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) {
        throw std::runtime_error("cannot decode " + file.string());
    }
    Picture picture{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
        picture.pixels.push_back(std::uint32_t{rgb[i]} << 16 | std::uint32_t{rgb[i + 1]} << 8 |
                                 rgb[i + 2]);
    }
    return picture;
}

void WritePng(const std::filesystem::path& file, const Picture& picture) {
    std::vector<png_byte> rgb;
    for (std::uint32_t p : picture.pixels) {
        // Each cast keeps the lowest eight bits, so 0x112233 is written as 11, 22, 33.
        rgb.insert(rgb.end(), {static_cast<png_byte>(p >> 16), static_cast<png_byte>(p >> 8),
                               static_cast<png_byte>(p)});
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGB;
    // A row stride of 0 stands for rows without padding, which is how rgb was filled.
    png_image_write_to_file(&image, file.c_str(), 0, rgb.data(), 0, nullptr);
}

// Enlarges the picture by whole steps and lays it on a black canvas. At scale 3, column left + 7
// shows source column 7 / 3 = 2. What passes the right or bottom edge is cut off; left and top
// have to be zero or more, since only the far edges are tested.
Picture Placed(const Picture& picture, int scale, int left, int top, int width, int height) {
    Picture canvas{width, height,
                   std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, 0)};
    for (int y = 0; y < picture.height * scale; ++y) {
        for (int x = 0; x < picture.width * scale; ++x) {
            if (left + x < width && top + y < height) {
                canvas.pixels[static_cast<std::size_t>(top + y) * width + left + x] =
                    picture.At(x / scale, y / scale);
            }
        }
    }
    return canvas;
}

// An empty answer means that the pictures are equal, and WaitForPicture relies on that. The sizes
// are compared first because the loops use the expected picture's coordinates for both.
std::string Difference(const Picture& expected, const Picture& actual) {
    if (expected.width != actual.width || expected.height != actual.height) {
        return "the window is " + std::to_string(actual.width) + " x " +
               std::to_string(actual.height) + ", not " + std::to_string(expected.width) + " x " +
               std::to_string(expected.height);
    }
    std::ostringstream why;
    int differing = 0;
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            // The counter goes up only where the pixels differ, since && stops before it
            // otherwise. With ten differing pixels the first three are described and the total
            // still comes to 10.
            if (expected.At(x, y) != actual.At(x, y) && differing++ < 3) {
                why << std::hex << " (" << std::dec << x << ", " << y << ") is " << std::hex
                    << actual.At(x, y) << " not " << expected.At(x, y) << ";";
            }
        }
    }
    if (differing == 0) {
        return "";
    }
    return std::to_string(differing) + " pixels differ:" + why.str();
}

// Xvfb chooses a free display number itself and writes it to the pipe given with -displayfd. That
// avoids clashes with other servers, and the arrival of the number shows that the server is ready
// for clients.
XServer::XServer(const std::string& screen) {
    int ready[2];
    if (pipe(ready) != 0) {
        throw std::runtime_error("no pipe for Xvfb");
    }
    pid = fork();
    if (pid == 0) {
        // A test that dies takes its server with it.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(ready[0]);
        Redirect(STDOUT_FILENO, "/dev/null", O_WRONLY);
        Redirect(STDERR_FILENO, "/dev/null", O_WRONLY);
        // A desktop's X server runs on when its last client goes; Xvfb would reset then and
        // drop a client that connects meanwhile, such as the message box after the game's window.
        std::vector<std::string> argv = {"Xvfb",      "-displayfd", std::to_string(ready[1]),
                                         "-screen",   "0",          screen,
                                         "-nolisten", "tcp",        "-noreset",
                                         "-wr"};
        execvp("Xvfb", ArgvOf(argv).data());
        // Reached only when Xvfb could not be started. _exit leaves out the exit handlers and
        // buffered output that the child inherited from the test process.
        _exit(127);
    }
    // While the parent held this end open too, the pipe could never reach its end, even with the
    // child gone.
    close(ready[1]);
    pollfd watched{ready[0], POLLIN, 0};
    std::string number;
    // A child that dies early closes its end, which also wakes poll. The number then stays empty
    // and the failure is reported without waiting the full 20 s.
    if (poll(&watched, 1, 20000) > 0) {
        number = ReadAll(ready[0]);
    }
    close(ready[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) {
        number.pop_back();
    }
    if (number.empty()) {
        // The destructor does not run for an object whose constructor throws, so the child is
        // ended and collected here.
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
        throw std::runtime_error("Xvfb did not start");
    }
    display = ":" + number;
}

Picture XServer::Shot() const {
    return ParseXwd(RunCommand({"xwd", "-root", "-silent"}, display).out);
}

XServer::~XServer() {
    Stop();
}

// May be called before the destructor does so again: pid is -1 after the first time. The test for
// a positive pid also matters because kill with -1 would signal every process the user may signal.
void XServer::Stop() {
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
}

// An empty display adds no DISPLAY entry at all, rather than an empty one.
CommandResult RunCommand(const std::vector<std::string>& command, const std::string& display) {
    return RunCommand(command, display.empty() ? Environment{} : Environment{{"DISPLAY", display}});
}

// Returns as soon as the child is forked, without waiting for a window. A program that cannot be
// started therefore does not show here but later, as a child that has exited with 127.
Game::Game(const XServer& x_, const std::filesystem::path& dir,
           const std::vector<std::string>& args, const Environment& env, int errorFd,
           const std::string& program)
    : x(x_), errorFile(dir.string() + ".stderr"), testFolder(dir.parent_path()) {
    std::filesystem::create_directories(dir);
    pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) {
            _exit(127);
        }
        // A driver named in the environment of the test run could keep SDL off the private X
        // server. This and DISPLAY are settled before QuarriInTestFolders applies env, so a test
        // can still choose its own.
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("SDL_AUDIODRIVER");
        setenv("DISPLAY", x.Display().c_str(), 1);
        std::vector<std::string> argv = QuarriInTestFolders(dir, args, env, program);
        Redirect(STDIN_FILENO, "/dev/null", O_RDONLY);
        Redirect(STDOUT_FILENO, "/dev/null", O_WRONLY);
        // With a descriptor from the caller the messages go there, and errorFile is not written.
        if (errorFd >= 0) {
            dup2(errorFd, STDERR_FILENO);
        } else {
            Redirect(STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
        }
        execv(program.c_str(), ArgvOf(argv).data());
        _exit(127);
    }
}

// Running() also collects a child that has already ended, so the signal goes only to a pid that is
// still the game's.
Game::~Game() {
    if (Running()) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

// The search runs until it succeeds and the id is then kept for the object's life. --sync makes
// xdotool wait for the window and timeout ends that after 20 s. If several ids are printed, the
// first is taken.
const std::string& Game::Window() {
    if (window.empty()) {
        const CommandResult found =
            RunCommand({"timeout", "20", "xdotool", "search", "--sync", "--pid",
                        std::to_string(pid), "--name", "^Quarrifex$"},
                       x.Display());
        std::istringstream ids(found.out);
        ids >> window;
        if (window.empty()) {
            // The failure is recorded with the game's own messages, and the throw then keeps
            // callers from going on with an empty id, which they would pass to stoul.
            ADD_FAILURE() << "no Quarrifex window appeared; the game said: " << Errors();
            throw std::runtime_error("no window");
        }
    }
    return window;
}

namespace {

// The longs of a window's property of this type; none when it has none.
std::vector<long> LongsOf(Display* display, ::Window window, const char* property, Atom type) {
    Atom actual = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<long> longs;
    // The call also reports Success when the property is missing or has another type, and only the
    // actual type and format tell. The length of 64 counts 32-bit units, so at most 64 items come
    // back.
    if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 64, False,
                           type, &actual, &format, &count, &after, &data) == Success &&
        data != nullptr && actual == type && format == 32) {
        // Each 32-bit item of a property is a long here.
        const auto* values = reinterpret_cast<const long*>(data);
        longs.assign(values, values + count);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return longs;
}

} // namespace

// Openbox gets folders under dir for its configuration and cache, so the user's own settings do
// not affect the test.
WindowManager::WindowManager(const XServer& x, const std::filesystem::path& dir)
    : process({"openbox", "--sm-disable"}, {{"DISPLAY", x.Display()},
                                            {"XDG_CONFIG_HOME", (dir / "wm-config").string()},
                                            {"XDG_CACHE_HOME", (dir / "wm-cache").string()}}) {
    const XConnection connection(x.Display());
    Display* display = connection.get();
    // It names its own window on the root once it has taken the screen.
    const auto manages = [&] {
        return !LongsOf(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW)
                    .empty();
    };
    // The null test has to stand first, as manages would use the display at once.
    if (display == nullptr || !WaitUntil(manages, 10s, 10ms)) {
        throw std::runtime_error("openbox did not take the screen within 10 s");
    }
}

Placement Game::Where() {
    const XConnection connection(x.Display());
    Display* display = connection.get();
    Placement placement;
    if (display == nullptr) {
        ADD_FAILURE() << "cannot reach the X server " << x.Display();
        return placement;
    }
    const auto id = static_cast<::Window>(std::stoul(Window()));
    XErrorsCaught errors(display);
    XWindowAttributes attributes{};
    ::Window child = 0;
    // The position in the attributes is relative to the parent, which is the frame when a window
    // manager has put one around the window. Translating the point 0, 0 to the root gives the
    // place on the screen.
    if (XGetWindowAttributes(display, id, &attributes) != 0 &&
        XTranslateCoordinates(display, id, DefaultRootWindow(display), 0, 0, &placement.x,
                              &placement.y, &child) != 0) {
        placement.width = attributes.width;
        placement.height = attributes.height;
    }
    const std::vector<long> frame = LongsOf(display, id, "_NET_FRAME_EXTENTS", XA_CARDINAL);
    // The property lists left, right, top, bottom in this order. Without a window manager that
    // sets it, the frame fields keep the values they started with.
    if (frame.size() == 4) {
        placement.left = static_cast<int>(frame[0]);
        placement.right = static_cast<int>(frame[1]);
        placement.top = static_cast<int>(frame[2]);
        placement.bottom = static_cast<int>(frame[3]);
    }
    return placement;
}

void FocusWindow(const XServer& x, const std::string& window) {
    // xdotool waits for the focus without end.
    const CommandResult focused =
        RunCommand({"timeout", "10", "xdotool", "windowfocus", "--sync", window}, x.Display());
    // The status is also not zero when timeout had to end xdotool.
    if (focused.status != 0) {
        ADD_FAILURE() << "the window " << window << " did not take the keyboard focus within 10 s";
    }
}

// The key command names no window, so xdotool sends the keys to whichever window has the focus.
// That is why the focus is moved first, here and in Type, KeyDown and KeyUp.
void Game::Keys(const std::vector<std::string>& keys, int delayMs) {
    FocusWindow(x, Window());
    std::vector<std::string> command = {"xdotool", "key", "--delay", std::to_string(delayMs)};
    command.insert(command.end(), keys.begin(), keys.end());
    RunCommand(command, x.Display());
}

void Game::Focus() {
    FocusWindow(x, Window());
}

void Game::Type(const std::string& text) {
    FocusWindow(x, Window());
    RunCommand({"xdotool", "type", "--delay", "40", text}, x.Display());
}

// The key stays down on the server until KeyUp is called for it, across any calls in between.
void Game::KeyDown(const std::string& key) {
    FocusWindow(x, Window());
    RunCommand({"xdotool", "keydown", key}, x.Display());
}

void Game::KeyUp(const std::string& key) {
    FocusWindow(x, Window());
    RunCommand({"xdotool", "keyup", key}, x.Display());
}

Picture Game::Shot() {
    return ParseXwd(RunCommand({"xwd", "-id", Window(), "-silent"}, x.Display()).out);
}

// Compares at least once, even with a timeout of zero, since the time is looked at only after a
// mismatch. why is written anew in each round, so it is empty on success and describes the last
// picture on failure.
bool Game::WaitForPicture(const Picture& expected, std::string& why,
                          std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const Picture shown = Shot();
        why = Difference(expected, shown);
        if (why.empty()) {
            return true;
        }
        if (std::chrono::steady_clock::now() > until) {
            // In the test's own folder, which is kept when it fails.
            const std::string name = "picture-" + std::to_string(++picturesKept);
            WritePng(testFolder / (name + "-expected.png"), expected);
            WritePng(testFolder / (name + "-shown.png"), shown);
            // The files are written into testFolder, but the message names the -failed folder: for
            // /tmp/t that is /tmp/t-failed/picture-1-expected.png.
            why += " (pictures kept as " + (KeptTestFolder(testFolder) / name).string() +
                   "-expected.png and -shown.png)";
            return false;
        }
        std::this_thread::sleep_for(50ms);
    }
}

// Writes the state straight onto the window instead of asking a window manager for it. The
// property is replaced, so other states in it are lost, and a count of 0 leaves it empty.
void Game::MarkMinimised(bool minimised) {
    const XConnection connection(x.Display());
    Display* display = connection.get();
    ASSERT_NE(display, nullptr);
    Atom hidden = XInternAtom(display, "_NET_WM_STATE_HIDDEN", False);
    const XErrorsCaught errors(display);
    XChangeProperty(display, static_cast<::Window>(std::stoul(Window())),
                    XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&hidden), minimised ? 1 : 0);
}

// Sends the message a window manager sends when the close button is pressed. The game is asked to
// close and may answer in its own way; KillWindow gives it no such choice.
void Game::CloseWindow() {
    const XConnection connection(x.Display());
    Display* display = connection.get();
    ASSERT_NE(display, nullptr);
    {
        const XErrorsCaught errors(display);
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = static_cast<::Window>(std::stoul(Window()));
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] =
            static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
    }
}

// Makes the server cut the connection of the client that owns the window. The process is sent no
// signal and finds its display gone.
void Game::KillWindow() {
    const XConnection connection(x.Display());
    Display* display = connection.get();
    ASSERT_NE(display, nullptr);
    {
        const XErrorsCaught errors(display);
        XKillClient(display, static_cast<XID>(std::stoul(Window())));
    }
}

// The property holds the width, the height and then the pixels row by row, possibly followed by
// further icons; only the first is read. The picture stays empty when the property is missing or
// too short.
Picture Game::Icon() {
    const XConnection connection(x.Display());
    Display* display = connection.get();
    if (display == nullptr) {
        ADD_FAILURE() << "no display";
        return {};
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XErrorsCaught errors(display);
    XGetWindowProperty(display, static_cast<::Window>(std::stoul(Window())),
                       XInternAtom(display, "_NET_WM_ICON", False), 0, 1 << 20, False, XA_CARDINAL,
                       &type, &format, &count, &after, &data);
    Picture icon;
    // Each cardinal of the property is a long here, whatever its 32 bits on the wire.
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    // count >= 2 has to be tested before count - 2, which would wrap round in an unsigned number.
    // An icon of 16 x 16 needs 256 pixels and the two sizes, so a count of at least 258.
    if (!errors.Any() && data != nullptr && format == 32 && count >= 2 &&
        values[0] * values[1] <= count - 2) {
        icon.width = static_cast<int>(values[0]);
        icon.height = static_cast<int>(values[1]);
        for (unsigned long i = 0; i < values[0] * values[1]; ++i) {
            // The top byte is the alpha value; dropping it leaves 0xRRGGBB as in the other
            // pictures.
            icon.pixels.push_back(static_cast<std::uint32_t>(values[2 + i] & 0xFFFFFF));
        }
    }
    XFree(data);
    return icon;
}

std::string Game::WindowClass() {
    const XConnection connection(x.Display());
    Display* display = connection.get();
    if (display == nullptr) {
        ADD_FAILURE() << "no display";
        return {};
    }
    XErrorsCaught errors(display);
    XClassHint hint{};
    std::string name;
    if (XGetClassHint(display, static_cast<::Window>(std::stoul(Window())), &hint) != 0) {
        // Copied before the frees below, because Xlib allocates both strings and the caller has to
        // release each.
        name = hint.res_class != nullptr ? hint.res_class : "";
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    return errors.Any() ? "" : name;
}

FocusTakingWindow::FocusTakingWindow(const XServer& x) {
    Display* opened = XOpenDisplay(x.Display().c_str());
    if (opened == nullptr) {
        ADD_FAILURE() << "cannot reach the X server " << x.Display();
        return;
    }
    // Stored before the waits, so the destructor destroys the window and closes the connection
    // even if the window never appears or gets no focus.
    display = opened;
    const int screen = DefaultScreen(opened);
    window = XCreateSimpleWindow(opened, RootWindow(opened, screen), 0, 0,
                                 static_cast<unsigned>(DisplayWidth(opened, screen)),
                                 static_cast<unsigned>(DisplayHeight(opened, screen)), 0, 0,
                                 WhitePixel(opened, screen));
    // The events must be selected before the window is mapped, or the server could show it without
    // sending the MapNotify awaited below.
    XSelectInput(opened, window, StructureNotifyMask | FocusChangeMask);
    XMapRaised(opened, window);
    // The event of the type, or a failure once the server has not sent it for 10 s.
    const auto await = [&](long mask, int type, const char* what) {
        XEvent event{};
        const bool came = WaitUntil(
            [&] {
                // Events of other types under the same mask are taken off the queue and dropped
                // until the wanted one turns up.
                while (XCheckWindowEvent(opened, window, mask, &event)) {
                    if (event.type == type) {
                        return true;
                    }
                }
                return false;
            },
            10s, 5ms);
        if (!came) {
            ADD_FAILURE() << "the other program's window " << what << " within 10 s";
        }
    };
    // The focus can be given only to a viewable window; the server answers with an error
    // otherwise. So the mapping is awaited first.
    await(StructureNotifyMask, MapNotify, "was not shown");
    XSetInputFocus(opened, window, RevertToNone, CurrentTime);
    await(FocusChangeMask, FocusIn, "did not take the focus");
}

FocusTakingWindow::~FocusTakingWindow() {
    if (display != nullptr) {
        XDestroyWindow(static_cast<Display*>(display), window);
        XCloseDisplay(static_cast<Display*>(display));
    }
}

void Game::Signal(int signal) {
    kill(pid, signal);
}

// Gives nothing when the game still runs at the deadline, and leaves it running. Otherwise the
// status comes from Running(), which stored it.
std::optional<int> Game::Wait(std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (Running()) {
        if (std::chrono::steady_clock::now() > until) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(10ms);
    }
    return status;
}

// waitpid with WNOHANG returns 0 while the child runs. Once it has ended, its status can be
// collected only one time, so it is kept and waitpid is not called again.
bool Game::Running() {
    if (!status && pid > 0) {
        int wstatus = 0;
        if (waitpid(pid, &wstatus, WNOHANG) == pid) {
            status = StatusOf(wstatus);
        }
    }
    return !status;
}

// Reads the file afresh at each call, so it can also be used while the game is still writing.
std::string Game::Errors() const {
    std::ifstream in(errorFile);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the program to its end and returns its status and both outputs. There is no time limit, so
// it suits only runs that end by themselves.
Finished RunWithoutDisplay(const std::filesystem::path& dir, const std::vector<std::string>& args,
                           const Environment& env) {
    const std::filesystem::path out = dir.string() + ".stdout";
    const std::filesystem::path err = dir.string() + ".stderr";
    std::filesystem::create_directories(dir);
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(dir.c_str()) != 0) {
            _exit(127);
        }
        // Both names are removed, so that neither an X server nor a Wayland one of the user's
        // desktop is found through them.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        std::vector<std::string> argv = QuarriInTestFolders(dir, args, env, QuarriUnderTest());
        Redirect(STDIN_FILENO, "/dev/null", O_RDONLY);
        // A file takes all the output while the parent waits; a pipe that nobody reads would fill
        // up and block the child.
        Redirect(STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
        Redirect(STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
        execv(argv.front().c_str(), ArgvOf(argv).data());
        _exit(127);
    }
    int wstatus = 0;
    waitpid(child, &wstatus, 0);
    const auto text = [](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    };
    return {StatusOf(wstatus), text(out), text(err)};
}

// Without --sync the search answers at once, so this tells only whether the window is there now.
// xdotool prints nothing when it finds none.
bool QuarrifexWindowExists(const XServer& x) {
    return !RunCommand({"xdotool", "search", "--name", "^Quarrifex$"}, x.Display()).out.empty();
}

// Finds the boxes by three marks: the dialog type, the title Quarrifex and being viewable at this
// moment. Only direct children of the root are looked at. A window that goes away during the
// search fails its calls and is left out.
std::vector<unsigned long> MessageBoxes(const XServer& x) {
    const XConnection connection(x.Display());
    Display* display = connection.get();
    if (display == nullptr) {
        ADD_FAILURE() << "cannot reach the X server " << x.Display();
        return {};
    }
    const Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    // The first item of a property of the window, its bytes; empty when it has none of that type.
    // Xlib hands 32-bit items over as longs.
    const auto first = [&](::Window window, const char* property, Atom type) {
        Atom actual = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        std::string value;
        if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 1024,
                               False, type, &actual, &format, &items, &after, &data) == Success &&
            data != nullptr && items > 0) {
            // For 32-bit items only the first long is taken, for others the whole value: a title
            // of 9 one-byte items gives 9 * 8 / 8 = 9 bytes.
            value.assign(reinterpret_cast<const char*>(data),
                         format == 32 ? sizeof(long) : items * static_cast<unsigned>(format) / 8);
        }
        if (data != nullptr) {
            XFree(data);
        }
        return value;
    };
    // An Atom is an unsigned long, so its bytes can be compared directly with the first long of
    // the property.
    const std::string dialogType(reinterpret_cast<const char*>(&dialog), sizeof dialog);
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    std::vector<unsigned long> boxes;
    XErrorsCaught errors(display);
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes{};
            if (first(children[i], "_NET_WM_WINDOW_TYPE", XA_ATOM) == dialogType &&
                first(children[i], "_NET_WM_NAME", XInternAtom(display, "UTF8_STRING", False)) ==
                    "Quarrifex" &&
                XGetWindowAttributes(display, children[i], &attributes) != 0 &&
                attributes.map_state == IsViewable) {
                boxes.push_back(children[i]);
            }
        }
        XFree(children);
    }
    return boxes;
}
