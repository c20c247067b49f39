// Simulator speed: virtual seconds run per real second, of a polling wait and of a whole game.
#include "core/game_clock.h"
#include "platform/backend/sim/key_script.h"
#include "platform/backend/sim/sim_machine.h"
#include "shell/entry.h"
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

static void SimulatorWaiting60VirtualSeconds(benchmark::State& state) {
    double virtualSeconds = 0;
    for (auto _ : state) {
        SimStart(12u * 3600 * 1000, 1000u * 3600, {});
        // The game's waits poll the keyboard and read the clock until the time has passed.
        for (int second = 0; second < 60; ++second) {
            WaitKeyOrTime(99);
        }
        virtualSeconds += static_cast<double>(SimElapsedMs()) / 1000;
    }
    state.counters["virtual_s_per_real_s"] =
        benchmark::Counter(virtualSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(SimulatorWaiting60VirtualSeconds)->Unit(benchmark::kMillisecond);

// A whole game on the simulator, as `quarri-sim` plays it: the title, an unattended round of
// "Unlimited Time" at Difficult to its top-out and lose banner, "Exit" and the credits to their
// end. It plays in a folder of its own, whose table no score enters.
static void WholeGameFromTitleToCredits(benchmark::State& state) {
    const std::filesystem::path previous = std::filesystem::current_path();
    char folder[] = "/tmp/quarri-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    std::filesystem::current_path(folder);
    std::string table;
    for (int place = 0; place < 10; ++place) {
        table += std::string("\x05"
                             "Bench",
                             6) +
                 std::string(5, '\0') + "\xff\xff";
    }
    std::ofstream("TopTen.dat", std::ios::binary) << table;
    const std::vector<ScriptEvent> script =
        ParseKeyScript("+1000 Down Enter +50 Down Down Enter +6000 Up Enter");
    double virtualSeconds = 0;
    for (auto _ : state) {
        SimStart(12u * 3600 * 1000, 1000u * 3600, script);
        if (RunAndReport({}) != 0) {
            state.SkipWithError("the game did not end in order");
            break;
        }
        virtualSeconds += static_cast<double>(SimElapsedMs()) / 1000;
    }
    state.counters["virtual_s_per_real_s"] =
        benchmark::Counter(virtualSeconds, benchmark::Counter::kIsRate);
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}
BENCHMARK(WholeGameFromTitleToCredits)->Unit(benchmark::kMillisecond);
