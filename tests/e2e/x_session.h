// A private X server with quarri in it: starting both, keys, window pictures, sound and the end.
#pragma once
#include "child_process.h"
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace std::chrono_literals;

// RGB pixels, 0xRRGGBB, row by row.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    bool operator==(const Picture&) const = default;
};

Picture ReadPng(const std::filesystem::path& file);
void WritePng(const std::filesystem::path& file, const Picture& picture);
// The picture at a whole scale, placed at (left, top) on a black canvas of the given size.
Picture Placed(const Picture& picture, int scale, int left, int top, int width, int height);
// How two pictures differ, for a failure message; empty when they are the same.
std::string Difference(const Picture& expected, const Picture& actual);

// The game under test: the one built beside the tests, or the one QUARRI_UNDER_TEST names (a
// package's, installed).
std::string QuarriUnderTest();

// Xvfb on a display of its own choosing, ended with the object.
class XServer {
  public:
    explicit XServer(const std::string& screen = "1024x768x24");
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    const std::string& Display() const { return display; }
    // What the whole screen shows: the root window with the windows on it. The root is white, so
    // that a window that does not cover the screen shows.
    Picture Shot() const;
    // Ends the server now, as a display that goes away does.
    void Stop();

  private:
    pid_t pid = -1;
    std::string display;
};

// Runs a command with DISPLAY set (when display is not empty) and its standard output caught.
CommandResult RunCommand(const std::vector<std::string>& argv, const std::string& display = "");

// Where a failed test's folder is kept, with the pictures that did not match.
std::filesystem::path KeptTestFolder(const std::filesystem::path& folder);

// A window manager on the X server, openbox (one that follows the desktops' common rules), once it
// manages the screen; its files in the folder given, and ended with the object.
class WindowManager {
  public:
    WindowManager(const XServer& x, const std::filesystem::path& dir);

  private:
    ChildProcess process;
};

// Where a window lies on the screen, and the frame a window manager draws around it.
struct Placement {
    int x = 0, y = 0, width = 0, height = 0;
    int left = 0, right = 0, top = 0, bottom = 0; // none without a frame
};

// Gives the window the keyboard focus; fails the test when it does not take it.
void FocusWindow(const XServer& x, const std::string& window);

// quarri running in a folder of its own on the X server, which is also its data folder unless env
// sets XDG_DATA_HOME; its config file lies beside the folder unless env sets XDG_CONFIG_HOME. Its
// standard error goes to a file beside the folder, or to the descriptor given.
class Game {
  public:
    // `program` is quarri or a test's build of it.
    Game(const XServer& x, const std::filesystem::path& dir, const std::vector<std::string>& args,
         const Environment& env = {}, int errorFd = -1,
         const std::string& program = QuarriUnderTest());
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    pid_t Pid() const { return pid; }
    // The window, once it is there (fails the test after a timeout).
    const std::string& Window();
    // The game started itself again in its process, in a new window: the next call finds that.
    void ForgetWindow() { window.clear(); }
    // Focuses the window and types the xdotool key names one after another, `delayMs` apart.
    void Keys(const std::vector<std::string>& keys, int delayMs = 40);
    void Type(const std::string& text);
    // Presses the key and lets it go: the X server repeats it in between, as a key a player holds.
    void KeyDown(const std::string& key);
    void KeyUp(const std::string& key);
    // Gives the window the keyboard, which a gamepad's events also need.
    void Focus();
    Placement Where();
    Picture Shot();
    // Waits until the window shows the picture; false (and the difference in `why`) otherwise,
    // the two pictures then written into the folder the game's folder is in, the test's own.
    bool WaitForPicture(const Picture& expected, std::string& why,
                        std::chrono::milliseconds timeout = 15s);
    // Marks the window minimised, or no longer, as a window manager does (_NET_WM_STATE_HIDDEN).
    void MarkMinimised(bool minimised);
    // Closes the window as a window manager would: WM_DELETE_WINDOW.
    void CloseWindow();
    // Breaks the game's connection to the display, as xkill does.
    void KillWindow();
    // The icon the window gives the desktop (_NET_WM_ICON), its first size; empty when none.
    Picture Icon();
    // The class of the window's WM_CLASS, by which the desktop finds its entry; empty when none.
    std::string WindowClass();
    void Signal(int signal);
    // The exit status once the program ended, or nothing when it still runs after the timeout.
    std::optional<int> Wait(std::chrono::milliseconds timeout = 10s);
    bool Running();
    std::string Errors() const;

  private:
    const XServer& x;
    std::filesystem::path errorFile;
    std::filesystem::path testFolder;
    int picturesKept = 0;
    pid_t pid = -1;
    std::optional<int> status;
    std::string window;
};

struct Finished {
    int status;
    std::string out;
    std::string err;
};
// Runs quarri in dir with no display at all, for what it does before it opens a window; its
// folders as for Game.
Finished RunWithoutDisplay(const std::filesystem::path& dir, const std::vector<std::string>& args,
                           const Environment& env = {});

// A window of another program that covers the whole screen and takes the keyboard focus while it
// lives, as the player's other program would; when it goes, the focus goes to no window.
class FocusTakingWindow {
  public:
    explicit FocusTakingWindow(const XServer& x);
    ~FocusTakingWindow();
    FocusTakingWindow(const FocusTakingWindow&) = delete;
    FocusTakingWindow& operator=(const FocusTakingWindow&) = delete;

  private:
    void* display = nullptr; // Xlib's Display, which this header leaves out
    unsigned long window = 0;
};

// Whether a window named Quarrifex exists on the server now.
bool QuarrifexWindowExists(const XServer& x);
// The message boxes quarri shows on the server: the dialog windows named Quarrifex on screen.
// (xdotool finds no window whose name is only in UTF-8, as SDL names its boxes.)
std::vector<unsigned long> MessageBoxes(const XServer& x);
