// Fuzz target: a .qrp replay file, read and then played back on the virtual machine.
//
// Input: the whole file, or, when it does not start as a replay does, the inputs of one (its files
// and entries, which no mutation would otherwise reach past the file's checks) packed into a file
// with their checks right. One that reads must name only plain files, write back to bytes that
// read the same, and play back (however it parts from the game) without harm: its end is an
// orderly one, a replay that ends early or one that does not match.
#include "fuzz_support.h"
#include "platform/backend/sim/sim_machine.h"
#include "platform/errors.h"
#include "platform/replay.h"
#include "platform/replay_format.h"
#include "shell/entry.h"
#include <filesystem>
#include <string>

namespace {

bool SameReplay(const LoadedReplay& a, const LoadedReplay& b) {
    if (a.header.programVersion != b.header.programVersion ||
        a.header.gameArguments != b.header.gameArguments ||
        a.header.startUnixSeconds != b.header.startUnixSeconds ||
        a.header.startTimeOfDayMs != b.header.startTimeOfDayMs ||
        a.files.size() != b.files.size() || a.records != b.records || a.endStatus != b.endStatus ||
        a.endReason != b.endReason) {
        return false;
    }
    for (std::size_t i = 0; i < a.files.size(); ++i) {
        if (a.files[i].name != b.files[i].name || a.files[i].bytes != b.files[i].bytes) {
            return false;
        }
    }
    return true;
}

// The game's own arguments are fuzzed elsewhere; these keep each run short and quiet. It plays
// in a folder of its own that holds only the replay's files.
void PlayBack(LoadedReplay replay) {
    std::error_code ignored;
    std::filesystem::remove_all("placed", ignored);
    std::filesystem::create_directory("placed");
    PlaceReplayFiles(replay, "placed");
    std::filesystem::current_path("placed");
    SimStart(replay.header.startTimeOfDayMs, 20'000, {});
    StartPlayback(std::move(replay));
    try {
        RunAndReport({"/nointro", "/nosound"});
        FinishPlayback();
    } catch (const ReplayEndsEarly&) {
    } catch (const ReplayDiverges&) {
    } catch (const SimStop&) {
    }
    StopReplay();
    std::filesystem::current_path("..");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const InWorkFolder folder;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (size < 4 || bytes.compare(0, 4, "\x89QRP") != 0) {
        bytes = PackReplay({QUARRI_VERSION, {}, 0, 12u * 3600 * 1000}, bytes);
    }
    LoadedReplay replay;
    try {
        replay = DecodeReplay(bytes);
    } catch (const ReplayError&) {
        return 0;
    }
    for (const ReplayFile& file : replay.files) {
        if (!SafeReplayFileName(file.name)) {
            Finding("a replay names the file '" + file.name + "'");
        }
    }
    if (!SameReplay(DecodeReplay(EncodeReplay(replay)), replay)) {
        Finding("a replay written back does not read the same");
    }
    PlayBack(std::move(replay));
    return 0;
}
