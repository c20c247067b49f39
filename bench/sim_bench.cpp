// Simulator speed: virtual seconds of a polling wait run per real second.
#include "platform/backend/sim/sim_machine.h"
#include "round/timing.h"
#include <benchmark/benchmark.h>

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
