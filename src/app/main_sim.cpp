// main() of quarri-sim: the game on the virtual machine, with its snapshots and outputs.
#include "app/run_keeping.h"
#include "app/sim/sim_dump.h"
#include "app/sim/sim_options.h"
#include "app/sim/sim_video.h"
#include "platform/backend/sim/key_script.h"
#include "platform/backend/sim/sim_machine.h"
#include "platform/backend/sim/sim_wav.h"
#include "platform/errors.h"
#include "platform/file_bytes.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/replay.h"
#include "platform/replay_format.h"
#include "platform/screenshot.h"
#include "shell/entry.h"
#include "topten/topten.h"
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <unistd.h>

constexpr int UsageStatus = 2;
// A video this machine cannot encode, for want of an encoder.
constexpr int NoEncoderStatus = 1;
// The longest run a playback goes on for unless --max-time says otherwise: ten days.
constexpr std::uint64_t MaxPlayMs = 864000ull * 1000;

static int Complain(const std::string& message) {
    std::fprintf(stderr, "quarri-sim: %s\n", message.c_str());
    return UsageStatus;
}

// Only a regular file of a bounded size is read: a device or a pipe would be read forever.
static bool ReadScript(const std::string& path, std::vector<ScriptEvent>& script,
                       std::string& error) {
    std::string text;
    std::string why;
    if (!ReadWholeFile(path, MaxKeyScriptBytes + 1, text, why)) {
        error = "cannot read the key script " + path + " (" + why + ")";
        return false;
    }
    if (text.size() > MaxKeyScriptBytes) {
        error = "the key script " + path + " is larger than " +
                std::to_string(MaxKeyScriptBytes / 1024) + " KiB";
        return false;
    }
    try {
        script = ParseKeyScript(text);
    } catch (const ScriptError& e) {
        error = path + ": " + e.what();
        return false;
    }
    return true;
}

static void WriteOutputs(const SimOptions& options, const std::string& end, int status) {
    SimTakeFrame();
    if (!options.screenshot.empty()) {
        WriteScreenPng(options.screenshot);
    }
    if (!options.dump.empty()) {
        WriteStateDump(options.dump, end, status);
    }
    if (!options.wav.empty()) {
        WriteSpeakerWav(options.wav, SimToneLog(), SimElapsedMs());
    }
    if (SimFramesFailure()) {
        throw *SimFramesFailure();
    }
}

struct RunEnd {
    // Stays "exit" unless a SimStop or a failed playback replaces it, so a run ended by a
    // RunTimeError is an "exit" too, with the error's code as status.
    std::string end = "exit";
    int status = 0;
};

// The game from its start to its end on the virtual machine, as the run ended.
static RunEnd RunGame(const std::vector<std::string>& arguments) {
    RunEnd run;
    try {
        run.status = RunAndReport(arguments);
    } catch (const SimStop& stop) {
        run.end = stop.reason;
        run.status = stop.status;
    } catch (const RunTimeError& e) {
        std::fprintf(stderr, "%s\n", DescribeRunTimeError(e).c_str());
        run.status = e.code;
    }
    // A run that ends waiting for a key ends as a closed window does: a new entry is kept.
    if (run.end == "idle") {
        try {
            SaveTopTenIfChanged();
        } catch (const RunTimeError& e) {
            std::fprintf(stderr, "%s\n", DescribeRunTimeError(e).c_str());
            // Only the status changes: the run still counts as "idle" in the dump and the replay.
            run.status = e.code;
        }
    }
    return run;
}

// A file of the simulator's own, not of the game, that could not be written or read: said in
// the simulator's name, and the run's status.
static int OwnFileFailed(const RunTimeError& e) {
    std::fprintf(stderr, "quarri-sim: %s\n", RunTimeErrorText(e).c_str());
    return e.code;
}

// Writes the outputs the options ask for; a failure to write one is the run's status.
static int Finish(const SimOptions& options, const RunEnd& run, SimVideo* video = nullptr) {
    try {
        WriteOutputs(options, run.end, run.status);
        if (video != nullptr) {
            video->Finish(SimElapsedMs());
        }
    } catch (const RunTimeError& e) {
        return OwnFileFailed(e);
    }
    return run.status;
}

static std::string recordFile;

// The recording is kept as the run goes, so that a run killed outright leaves it, playable to
// where it was kept; one that cannot be kept now is said at the end.
static void KeepTheRecordSoFar(std::uint64_t momentMs) {
    if (!RunKeepingDue(momentMs)) {
        return;
    }
    try {
        SaveWholeFile(recordFile, ReplayFileBytes(0), false);
    } catch (const RunTimeError&) {
        SetRecordingKeeper(nullptr);
    }
}

static int RecordAndRun(const SimOptions& options, std::vector<ScriptEvent> script) {
    if (!options.record.empty()) {
        StartRecording(ReplayHeader{QUARRI_VERSION, options.gameArguments, std::time(nullptr),
                                    options.startMs});
        recordFile = options.record;
        SetRecordingKeeper(KeepTheRecordSoFar);
    }
    SimStart(options.startMs, options.maxTimeMs, std::move(script));
    const RunEnd run = RunGame(options.gameArguments);
    int status = Finish(options, run);
    if (!options.record.empty()) {
        SetRecordingKeeper(nullptr);
        try {
            SaveWholeFile(options.record,
                          ReplayFileBytes(run.status, run.end == "exit" ? "" : run.end), false);
        } catch (const RunTimeError& e) {
            status = OwnFileFailed(e);
        }
        StopReplay();
    }
    return status;
}

// The simulator's own ends of a recorded run end its playback the same way.
static void EndAsRecorded(int status, const std::string& reason) {
    // RunGame catches SimStop and keeps its reason, so a played-back "idle" run also reaches the
    // top-ten save there.
    if (reason == "idle" || reason == "max-time" || reason == "stuck") {
        throw SimStop{reason, status};
    }
    throw ProgramEnd{status};
}

// Must be called before the current folder changes: from /work, "a.png" becomes "/work/a.png".
// Empty stays empty, still meaning not asked for.
static std::string Absolute(const std::string& path) {
    return path.empty() ? path : std::filesystem::absolute(path).string();
}

// The game played again from the replay, in a folder that holds only the files it read.
static int Play(SimOptions options) {
    LoadedReplay replay;
    std::uint64_t lengthMs = 0;
    try {
        replay = ReadReplayFile(options.play);
        lengthMs = ReplayLengthMs(replay);
    } catch (const ReplayError& e) {
        return Complain(options.play + ": " + e.what());
    }
    for (std::string* output :
         {&options.screenshot, &options.dump, &options.wav, &options.frames, &options.video}) {
        *output = Absolute(*output);
    }
    SimWriteFrames(options.frames);
    try {
        std::optional<SimVideo> video;
        if (!options.video.empty()) {
            video.emplace(options.video, options.videoScale, lengthMs, isatty(STDERR_FILENO) == 1);
        }
        const ReplayFolder folder(replay);
        std::filesystem::current_path(folder.Path());
        // A replay is as long as its run was; --max-time only cuts it shorter.
        SimStart(replay.header.startTimeOfDayMs,
                 options.maxTimeGiven ? options.maxTimeMs : MaxPlayMs, {});
        SetPlaybackEndHandler(EndAsRecorded);
        const std::vector<std::string> arguments = replay.header.gameArguments;
        const ReplayHeader header = replay.header;
        StartPlayback(std::move(replay));
        RunEnd run;
        std::string problem;
        try {
            run = RunGame(arguments);
            if (run.end != "max-time" || !options.maxTimeGiven) {
                FinishPlayback();
            }
        } catch (const ReplayEndsEarly& early) {
            problem = ProblemText(early);
            run = RunEnd{"replay-ends-early", UsageStatus};
        } catch (const ReplayDiverges& diverges) {
            problem = ProblemText(diverges, header);
            run = RunEnd{"replay-diverges", UsageStatus};
        }
        StopReplay();
        if (!problem.empty()) {
            Complain(options.play + ": " + problem);
        }
        return Finish(options, run, video ? &*video : nullptr);
    } catch (const RunTimeError& e) {
        StopReplay();
        return OwnFileFailed(e);
    } catch (const VideoError& e) {
        Complain("cannot make the video " + options.video + ": " + e.what());
        return NoEncoderStatus;
    }
}

int main(int argc, char** argv) {
    IgnoreBrokenPipes();
    SimOptions options;
    try {
        options = ParseSimArguments(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& e) {
        Complain(e.what());
        std::fputs(SimUsage, stderr);
        return UsageStatus;
    }
    if (options.help) {
        std::fputs(SimUsage, stdout);
        return 0;
    }
    if (options.version) {
        WriteLine(VersionText("quarri-sim"));
        return 0;
    }
    SetSimDumpWriter(WriteRunningDump);
    std::error_code failed;
    if (!options.frames.empty() && !std::filesystem::create_directories(options.frames, failed) &&
        !std::filesystem::is_directory(options.frames)) {
        return Complain("cannot make the folder " + options.frames + " for the frames" +
                        (failed ? " (" + failed.message() + ")" : ""));
    }
    if (!options.play.empty()) {
        return Play(std::move(options));
    }
    std::vector<ScriptEvent> script;
    std::string error;
    if (!options.keysFile.empty() && !ReadScript(options.keysFile, script, error)) {
        return Complain(error);
    }
    SimWriteFrames(Absolute(options.frames));
    return RecordAndRun(options, std::move(script));
}
