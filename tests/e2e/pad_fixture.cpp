// The window's tests with a gamepad.
#include "pad_fixture.h"
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

VirtualPad::VirtualPad(const fs::path& pipe_) : pipe(pipe_) {
    // The pipe has to exist before the game starts, since Env() hands the game its path; mkfifo
    // fails if something already has that name.
    EXPECT_EQ(mkfifo(pipe.c_str(), 0600), 0) << std::strerror(errno);
}

VirtualPad::~VirtualPad() {
    if (fd >= 0) {
        close(fd);
    }
}

void VirtualPad::Send(const std::string& line) {
    // The game opens the pipe as it starts; until then there is no reader.
    WaitUntil(
        [&] {
            // Without a reader, a non-blocking open for writing fails at once instead of hanging,
            // so the wait can retry and time out.
            fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
            return fd >= 0;
        },
        10s, 50ms);
    ASSERT_GE(fd, 0) << "the game never opened " << pipe;
    const std::string text = line + "\n";
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    // Counts lines over the pad's whole life, as the .taken file is compared by its total: after
    // attach, a Tap waits for two newlines, then three.
    ++sent;
    const fs::path taken = pipe.string() + ".taken";
    const bool tookIt = WaitUntil(
        [&] {
            const std::string lines = ReadBytes(taken);
            return std::count(lines.begin(), lines.end(), '\n') >= sent;
        },
        10s, 5ms);
    EXPECT_TRUE(tookIt) << "the game did not take in \"" << line << "\" within 10 s";
}

std::unique_ptr<Game> PadTest::StartWithPad(VirtualPad& pad, const std::vector<std::string>& args) {
    Environment env = DiskSound();
    env.merge(pad.Env());
    auto game = std::make_unique<Game>(*x, gameDir(), args, env, -1, QUARRI_VIRTUAL_PAD_PATH);
    game->Focus();
    // The test's pad wakes the idle game, which then finds it.
    pad.Send("attach");
    return game;
}

// Nineteen presses from 99 to 251 hundredths come to 8 each on average: 99 + 19 * 8 = 251.
const std::vector<std::string> SlowTheFall(19, "ctrl+Prior");

std::string SlowTheFallScript() {
    std::string script;
    for (std::size_t i = 0; i < SlowTheFall.size(); ++i) {
        // The trailing space lets the caller append its next step directly.
        script += "CtrlPgUp ";
    }
    return script;
}

std::optional<std::size_t> FirstShown(Game& game, const std::vector<Picture>& pictures,
                                      std::chrono::milliseconds timeout) {
    std::optional<std::size_t> shown;
    WaitUntil(
        [&] {
            const Picture shot = game.Shot();
            // Pictures must match exactly, and of equal ones the lowest index is given; on timeout
            // the result stays empty.
            const auto found = std::find(pictures.begin(), pictures.end(), shot);
            if (found != pictures.end()) {
                shown = static_cast<std::size_t>(found - pictures.begin());
            }
            return shown.has_value();
        },
        timeout);
    return shown;
}
