// Simulator speed: virtual seconds run per real second, of a polling wait, a whole game and ten
// minutes of play recorded and played back, the size of that replay, and the time a minute of it
// takes to become a video.
#include "app/sim/sim_video.h"
#include "core/game_clock.h"
#include "platform/backend/sim/key_script.h"
#include "platform/backend/sim/sim_machine.h"
#include "platform/replay.h"
#include "platform/replay_format.h"
#include "shell/entry.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sched.h>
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

// A folder of the benchmark's own, whose table no score enters, for as long as it lives.
class BenchFolder {
  public:
    BenchFolder() : previous_(std::filesystem::current_path()) {
        char folder[] = "/tmp/quarri-bench-XXXXXX";
        if (mkdtemp(folder) == nullptr) {
            return;
        }
        path_ = folder;
        std::filesystem::current_path(path_);
        std::string table;
        for (int place = 0; place < 10; ++place) {
            table += std::string("\x05"
                                 "Bench",
                                 6) +
                     std::string(5, '\0') + "\xff\xff";
        }
        std::ofstream("TopTen.dat", std::ios::binary) << table;
    }
    ~BenchFolder() {
        if (!path_.empty()) {
            std::filesystem::current_path(previous_);
            std::filesystem::remove_all(path_);
        }
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    bool Made() const { return !path_.empty(); }

  private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

// A whole game on the simulator, as `quarri-sim` plays it: the title, an unattended round of
// "Unlimited Time" at Difficult to its top-out and lose banner, "Exit" and the credits to their
// end.
static void WholeGameFromTitleToCredits(benchmark::State& state) {
    const BenchFolder folder;
    if (!folder.Made()) {
        state.SkipWithError("no temporary folder");
        return;
    }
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
}
BENCHMARK(WholeGameFromTitleToCredits)->Unit(benchmark::kMillisecond);

constexpr std::uint64_t TenMinutesMs = 600'000;
const std::vector<std::string> OnlyI = {"/nointro", "/only", "1"};

// Ten minutes of play: rounds of "Unlimited Time" at Easy, each of twelve upright I pieces moved
// to their columns (the first ten clear four rows), moved to and fro once and dropped, then given
// up; the lose banner, and the next round from the menu.
static std::vector<ScriptEvent> TenMinutesOfPlay() {
    std::string keys;
    for (int round = 0; round < 20; ++round) {
        keys += "Down Enter Enter\n";
        for (int piece = 0; piece < 12; ++piece) {
            const int column = piece % 10;
            keys += "+50";
            for (int step = column; step < 4; ++step) {
                keys += " Left +5";
            }
            for (int step = 4; step < column; ++step) {
                keys += " Right +5";
            }
            keys += column <= 4 ? " +50 Right +50 Left" : " +50 Left +50 Right";
            keys += " +50 PgDn\n";
        }
        keys += "+100 q +1000\n";
    }
    return ParseKeyScript(keys);
}

// The run to its ten minutes, or to `ms`, recorded when `recording`; the replay, or nothing.
static std::string PlayTenMinutes(const std::vector<ScriptEvent>& script, bool recording,
                                  std::uint64_t ms = TenMinutesMs) {
    if (recording) {
        StartRecording({QUARRI_VERSION, OnlyI, 0, 12u * 3600 * 1000});
    }
    SimStart(12u * 3600 * 1000, ms, script);
    try {
        RunAndReport(OnlyI);
    } catch (const SimStop&) {
    }
    std::string replay = recording ? ReplayFileBytes(124, "max-time") : "";
    StopReplay();
    return replay;
}

static void TenMinutesOfPlayRecorded(benchmark::State& state, bool recording) {
    const BenchFolder folder;
    const std::vector<ScriptEvent> script = TenMinutesOfPlay();
    double virtualSeconds = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = PlayTenMinutes(script, recording).size();
        virtualSeconds += static_cast<double>(SimElapsedMs()) / 1000;
    }
    state.counters["virtual_s_per_real_s"] =
        benchmark::Counter(virtualSeconds, benchmark::Counter::kIsRate);
    if (recording) {
        state.counters["replay_bytes_per_min"] =
            static_cast<double>(bytes) * 60'000 / static_cast<double>(TenMinutesMs);
    }
}
BENCHMARK_CAPTURE(TenMinutesOfPlayRecorded, not_recorded, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TenMinutesOfPlayRecorded, recorded, true)->Unit(benchmark::kMillisecond);

// quarri-sim --play of the ten minutes: the replay read and played as fast as the machine goes.
static void TenMinutesOfPlayPlayedBack(benchmark::State& state) {
    const BenchFolder folder;
    const std::string bytes = PlayTenMinutes(TenMinutesOfPlay(), true);
    SetPlaybackEndHandler([](int status, const std::string& reason) {
        throw SimStop{reason, status};
    });
    double virtualSeconds = 0;
    for (auto _ : state) {
        SimStart(12u * 3600 * 1000, 2 * TenMinutesMs, {});
        StartPlayback(DecodeReplay(bytes));
        try {
            RunAndReport(OnlyI);
        } catch (const SimStop&) {
        }
        StopReplay();
        virtualSeconds += static_cast<double>(SimElapsedMs()) / 1000;
    }
    SetPlaybackEndHandler(nullptr);
    state.counters["virtual_s_per_real_s"] =
        benchmark::Counter(virtualSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(TenMinutesOfPlayPlayedBack)->Unit(benchmark::kMillisecond);

// Holds this thread, and the threads it starts, to the first two cores it may use, for as long as
// it lives.
class TwoCores {
  public:
    TwoCores() {
        sched_getaffinity(0, sizeof before_, &before_);
        cpu_set_t two;
        CPU_ZERO(&two);
        for (int cpu = 0; cpu < CPU_SETSIZE && CPU_COUNT(&two) < 2; ++cpu) {
            if (CPU_ISSET(cpu, &before_)) {
                CPU_SET(cpu, &two);
            }
        }
        sched_setaffinity(0, sizeof two, &two);
    }
    ~TwoCores() { sched_setaffinity(0, sizeof before_, &before_); }
    TwoCores(const TwoCores&) = delete;
    TwoCores& operator=(const TwoCores&) = delete;

  private:
    cpu_set_t before_{};
};

constexpr std::uint64_t MinuteMs = 60'000;

// quarri-sim --play --video of the first minute of the ten, at the default scale, on two cores:
// the real seconds it takes a minute of play.
static void MinuteOfPlayMadeAVideo(benchmark::State& state, const char* name) {
    const BenchFolder folder;
    const std::string bytes = PlayTenMinutes(TenMinutesOfPlay(), true, MinuteMs);
    const TwoCores cores;
    SetPlaybackEndHandler([](int status, const std::string& reason) {
        throw SimStop{reason, status};
    });
    double seconds = 0;
    double minutes = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        SimStart(12u * 3600 * 1000, 2 * MinuteMs, {});
        StartPlayback(DecodeReplay(bytes));
        SimVideo video(name, 2, MinuteMs, false);
        try {
            RunAndReport(OnlyI);
        } catch (const SimStop&) {
        }
        StopReplay();
        video.Finish(SimElapsedMs());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        minutes += static_cast<double>(SimElapsedMs()) / MinuteMs;
    }
    SetPlaybackEndHandler(nullptr);
    state.counters["s_per_min_of_play"] = seconds / minutes;
}
BENCHMARK_CAPTURE(MinuteOfPlayMadeAVideo, webm, "minute.webm")
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(MinuteOfPlayMadeAVideo, mp4, "minute.mp4")
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
