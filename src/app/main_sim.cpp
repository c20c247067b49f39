// main() of quarri-sim: the game on the virtual machine, with its snapshots and outputs.
#include "app/sim_dump.h"
#include "platform/backend/sim/key_script.h"
#include "platform/backend/sim/sim_machine.h"
#include "platform/backend/sim/sim_options.h"
#include "platform/backend/sim/sim_wav.h"
#include "platform/errors.h"
#include "platform/screenshot.h"
#include "shell/entry.h"
#include <cstdio>
#include <fstream>
#include <sstream>

constexpr int UsageStatus = 2;

static int Complain(const std::string& message) {
    std::fprintf(stderr, "quarri-sim: %s\n", message.c_str());
    return UsageStatus;
}

static bool ReadScript(const std::string& path, std::vector<ScriptEvent>& script,
                       std::string& error) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (!in || !(text << in.rdbuf())) {
        error = "cannot read the key script " + path;
        return false;
    }
    try {
        script = ParseKeyScript(text.str());
    } catch (const ScriptError& e) {
        error = path + ": " + e.what();
        return false;
    }
    return true;
}

static void WriteOutputs(const SimOptions& options, const std::string& end, int status) {
    if (!options.screenshot.empty()) {
        WriteScreenPng(options.screenshot);
    }
    if (!options.dump.empty()) {
        WriteStateDump(options.dump, end, status);
    }
    if (!options.wav.empty()) {
        WriteSpeakerWav(options.wav, SimToneLog(), SimElapsedMs());
    }
}

int main(int argc, char** argv) {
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
    std::vector<ScriptEvent> script;
    std::string error;
    if (!options.keysFile.empty() && !ReadScript(options.keysFile, script, error)) {
        return Complain(error);
    }
    SetSimDumpWriter(WriteRunningDump);
    std::string end = "exit";
    int status = 0;
    try {
        SimStart(options.startMs, options.maxTimeMs, std::move(script));
        status = RunAndReport(options.gameArguments);
    } catch (const SimStop& stop) {
        end = stop.reason;
        status = stop.status;
    } catch (const RunTimeError& e) {
        std::fprintf(stderr, "%s\n", DescribeRunTimeError(e).c_str());
        status = e.code;
    }
    try {
        WriteOutputs(options, end, status);
    } catch (const RunTimeError& e) {
        std::fprintf(stderr, "%s\n", DescribeRunTimeError(e).c_str());
        return e.code;
    }
    return status;
}
