// The program's start-up and end.
#include "shell/entry.h"
#include "platform/errors.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "playfield/well.h"
#include "round/round_loop.h"
#include "shell/main_menu.h"
#include "shell/options.h"
#include "shell/screen_layout.h"
#include "shell/tables.h"
#include "topten/topten.h"
#include <cstdio>
#include <new>

void RunProgram() {
    SetDefaultSettings();
    if (ParamCount() > 0) {
        ReadOptions();
    }
    CreateDefaultTopTen();
    int driver = 0;
    int mode = 0;
    DetectGraph(driver, mode);
    InitGraph(driver, mode, "");
    FillTables();
    ComputeGeometry();
    SetWellSentinels();
    DrawScreenLayout();
    DrawStatisticsBaseLine();
    // Until the main menu is built, the program plays one endless round at Normal.
    Difficulty = 2;
    RunRound(UnlimitedRallenty[2], 0);
    ReadKey();
    CloseGraph();
}

static int Report(const std::string& line, int status) {
    CloseGraph();
    std::fprintf(stderr, "%s\n", line.c_str());
    return status;
}

int RunAndReport(std::vector<std::string> arguments) {
    SetArguments(std::move(arguments));
    try {
        RunProgram();
        return 0;
    } catch (const ProgramEnd& end) {
        CloseGraph();
        return end.status;
    } catch (const RunTimeError& error) {
        return Report(DescribeRunTimeError(error), error.code);
    } catch (const std::bad_alloc&) {
        return Report(DescribeRunTimeError(RunTimeError(OutOfMemory, "take memory", "")),
                      OutOfMemory);
    }
}
