// main() of quarri-sim: the game on the virtual machine, with its snapshots and outputs.
#include "app/sim_dump.h"
#include "platform/backend/sim/key_script.h"
#include "platform/backend/sim/sim_machine.h"
#include "platform/backend/sim/sim_options.h"
#include "platform/backend/sim/sim_wav.h"
#include "platform/errors.h"
#include "platform/screenshot.h"
#include "shell/entry.h"
#include "topten/topten.h"
#include <cstdio>
#include <filesystem>
#include <fstream>

constexpr int UsageStatus = 2;

static int Complain(const std::string& message) {
    std::fprintf(stderr, "quarri-sim: %s\n", message.c_str());
    return UsageStatus;
}

// Only a regular file of a bounded size is read: a device or a pipe would be read forever.
static bool ReadScript(const std::string& path, std::vector<ScriptEvent>& script,
                       std::string& error) {
    std::error_code failed;
    const auto status = std::filesystem::status(path, failed);
    if (failed || !std::filesystem::is_regular_file(status)) {
        error = "cannot read the key script " + path + " (not a regular file)";
        return false;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, failed);
    if (failed || size > MaxKeyScriptBytes) {
        error = "the key script " + path + " is larger than " +
                std::to_string(MaxKeyScriptBytes / 1024) + " KiB";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::string text(size, '\0');
    if (!in || !in.read(text.data(), static_cast<std::streamsize>(size))) {
        error = "cannot read the key script " + path;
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
    // A run that ends waiting for a key ends as a closed window does: a new entry is kept.
    if (end == "idle") {
        try {
            SaveTopTenIfChanged();
        } catch (const RunTimeError& e) {
            std::fprintf(stderr, "%s\n", DescribeRunTimeError(e).c_str());
            status = e.code;
        }
    }
    try {
        WriteOutputs(options, end, status);
    } catch (const RunTimeError& e) {
        std::fprintf(stderr, "%s\n", DescribeRunTimeError(e).c_str());
        return e.code;
    }
    return status;
}
