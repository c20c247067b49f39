// The program's start-up and end.
#include "shell/entry.h"
#include "platform/errors.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "playfield/well.h"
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
    // The screens of the game follow here as they are built; until then a key ends the run.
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
