// The virtual machine behind quarri-sim: a clock that moves only when the program waits, keys
// from a script, and a log of the speaker.
#pragma once
#include "platform/backend/sim/key_script.h"
#include "platform/errors.h"
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// How a simulated run ends other than by the program itself.
struct SimStop {
    std::string reason; // "idle", "max-time" or "stuck"
    int status;
};

struct ToneEvent {
    std::uint64_t atMs; // from the start of the run
    unsigned hz;        // 0 for silence
};

constexpr std::uint32_t MsPerDay = 24u * 60 * 60 * 1000;
constexpr std::uint64_t StuckPolls = 10'000'000;

// Starts a fresh run: the clock at startMs after midnight, the script's events pending, the
// keyboard buffer empty, the speaker silent. Events due at the start are delivered at once.
void SimStart(std::uint32_t startMs, std::uint64_t maxTimeMs, std::vector<ScriptEvent> script);
std::uint64_t SimElapsedMs();
std::uint32_t SimTimeOfDayMs();
// Scripted keys not yet in the keyboard buffer.
std::size_t SimKeysLeft();
const std::vector<ToneEvent>& SimToneLog();
// The hundredths the program last offered to idle for (0 since the start when none).
unsigned SimIdleOffered();
// Moves the clock on by ms, delivering every event that falls due on the way.
void SimAdvance(std::uint64_t ms);
// Writes the state dump for a dump: event (set by quarri-sim, which knows the game's state).
void SetSimDumpWriter(void (*writer)(const std::string& path));
// From now on, whenever the clock moves on from a picture that differs from the last one kept,
// the picture is written into `folder` as NNNNNN-MMMMMMM.png: its number from 1 and its moment
// in ms. An empty folder writes none.
void SimWriteFrames(const std::string& folder);
// The first frame that could not be written, after which none was; nothing while all were.
const std::optional<RunTimeError>& SimFramesFailure();
// From now on `watcher` is also told the moment of every picture the frames would keep (one that
// differs from the last, as the clock moves on from it) while the screen still shows it, whether
// or not frames are written; an empty one is told nothing.
void SimWatchFrames(std::function<void(std::uint64_t atMs)> watcher);
// The picture as it stands, when it differs from the last one kept (for the run's end).
void SimTakeFrame();
