// The window's key-to-sound latency: presses a key that makes the game play a tone and times the
// first sound in a stream recorded from the device as it plays. Prints the median and the 99th
// percentile in milliseconds, tab-separated.
#include "percentile.h"
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Reads what the stream holds until `until`; true as soon as a sample is not silent.
bool ReadUntilSound(int stream, Clock::time_point until) {
    std::int16_t samples[4096];
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
        pollfd ready{stream, POLLIN, 0};
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
            return false;
        }
        const ssize_t got = read(stream, samples, sizeof samples);
        if (got < 0 && errno != EAGAIN) {
            return false;
        }
        if (got <= 0) {
            // No writer yet, or the device closed: a file device opens its stream with the device.
            std::this_thread::sleep_for(1ms);
            continue;
        }
        const std::int16_t* end = samples + got / 2;
        if (std::any_of(static_cast<const std::int16_t*>(samples), end,
                        [](std::int16_t s) { return s != 0; })) {
            return true;
        }
    }
}

// What came before the press is of an earlier tone, or silence.
void Drain(int stream) {
    while (ReadUntilSound(stream, Clock::now() + 50ms)) {
    }
}

// The key is down once xdotool has ended: with no delay it sends the press and the release at
// once and leaves.
bool Press(const char* key) {
    const char* argv[] = {"xdotool", "key", "--delay", "0", key, nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
        return false;
    }
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: sound_latency STREAM PRESSES KEY...\n");
        return 2;
    }
    // Not waiting for a writer: a file device opens the stream only at the first tone.
    const int stream = open(argv[1], O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (stream < 0) {
        std::perror(argv[1]);
        return 1;
    }
    const int presses = std::atoi(argv[2]);
    std::vector<double> latencies;
    // The first press opens the device and starts the recorder's stream, which a player's game
    // has long done: it is not counted.
    for (int i = 0; i <= presses; ++i) {
        Drain(stream);
        if (!Press(argv[3 + i % (argc - 3)])) {
            std::fprintf(stderr, "sound_latency: xdotool failed\n");
            return 1;
        }
        const auto pressed = Clock::now();
        if (!ReadUntilSound(stream, pressed + 2s)) {
            std::fprintf(stderr, "sound_latency: no sound within 2 s of press %d\n", i);
            return 1;
        }
        if (i > 0) {
            latencies.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - pressed).count());
        }
        // The falling tone lasts 170 ms; the next press comes after it.
        std::this_thread::sleep_for(300ms);
    }
    std::printf("%.1f\t%.1f\n", Percentile(latencies, 0.5), Percentile(latencies, 0.99));
    return 0;
}
