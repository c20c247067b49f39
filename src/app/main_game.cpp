// main() of quarri: the window's own options, then the game in the window.
#include "platform/backend/sdl/sdl_window.h"
#include "shell/entry.h"
#include "shell/options.h"
#include <cstdio>

constexpr int UsageStatus = 2;

static void PrintLine(const char* text) {
    std::fputs(text, stdout);
    std::fputc('\n', stdout);
}

int main(int argc, char** argv) {
    // Before anything starts a thread, so that every thread after knows them.
    CatchEndSignals();
    WindowCommandLine line;
    try {
        line = ParseWindowCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const WindowOptionError& error) {
        std::fprintf(stderr, "quarri: %s\n", error.what());
        return UsageStatus;
    }
    if (line.help) {
        for (const std::string& text : SyntaxHelp) {
            PrintLine(text.c_str());
        }
        for (const char* text : WindowOptionsHelp) {
            PrintLine(text);
        }
        return 0;
    }
    if (line.version) {
        PrintLine("quarri " QUARRI_VERSION);
        return 0;
    }
    SetWindowStart(line.start);
    SetSoundVolume(line.volumePercent);
    return RunAndReport(std::move(line.gameArguments));
}
