// The window's tests with a gamepad: a virtual pad that a test's build of quarri plugs in, and a
// round slowed so that its pictures can be caught.
#pragma once
#include "window_fixture.h"
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The pad of the test's quarri, pressed through its named pipe.
class VirtualPad {
  public:
    explicit VirtualPad(const std::filesystem::path& pipe);
    ~VirtualPad();
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    Environment Env() const { return {{"QUARRI_VIRTUAL_PAD", pipe.string()}}; }

    // Sends the line and waits until the game has taken it in: the pad opened or closed, the new
    // state of a button or axis read.
    void Send(const std::string& line);
    void Hold(const std::string& button) { Send("button " + button + " 1"); }
    void Release(const std::string& button) { Send("button " + button + " 0"); }
    // Pressed and let go as a player taps it, the press seen by the game before it is let go.
    void Tap(const std::string& button) {
        Hold(button);
        Release(button);
    }

  private:
    std::filesystem::path pipe;
    int fd = -1;
    long sent = 0;
};

class PadTest : public WindowTest {
  protected:
    // The pad is plugged in once the window is there, as SDL starts its controllers with it. A
    // pad's events reach only the window that has the keyboard.
    std::unique_ptr<Game> StartWithPad(VirtualPad& pad, const std::vector<std::string>& args);
};

// Nineteen Ctrl+PgUp make the fall 2.51 s a row from 99 hundredths, time enough for the moves of a
// piece before it falls by itself. The key names are xdotool's.
extern const std::vector<std::string> SlowTheFall;
// The same keys for the simulator.
std::string SlowTheFallScript();

// Which of the pictures the window shows first, if it shows one within the time.
std::optional<std::size_t> FirstShown(Game& game, const std::vector<Picture>& pictures,
                                      std::chrono::milliseconds timeout = 15s);
