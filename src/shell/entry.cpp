// The program's start-up and end.
#include "shell/entry.h"
#include "core/settings.h"
#include "platform/errors.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "playfield/well.h"
#include "presentation/credits.h"
#include "presentation/title.h"
#include "shell/main_menu.h"
#include "shell/options.h"
#include "topten/topten.h"
#include "ui/screen_layout.h"
#include <new>
#include <strings.h>

void StartGraphics() {
    int driver = 0;
    int mode = 0;
    DetectGraph(driver, mode);
    InitGraph(driver, mode, "");
    SetWellSentinels();
}

void RunProgram() {
    // Settings come first, because StartGraphics and the intro test below depend on them.
    UseSettings(ParamCount() > 0 ? ReadOptions() : Settings{});
    CreateDefaultTopTen();
    StartGraphics();
    if (!settings.SkipIntro) {
        ShowTitle();
    }
    DrawScreenLayout();
    LoadTopTen();
    DrawStatisticsBaseLine();
    MainMenuLoop();
    // Saved before the credits, so a failure while they are shown cannot cost the new entry.
    SaveTopTenIfChanged();
    ShowCredits();
    CloseGraph();
}

// Compares the whole name, ignoring case.
static bool IsTopTenFile(const std::string& file) {
    return strcasecmp(file.c_str(), TopTenFile) == 0;
}

static void (*EndOfRun)(int status) = nullptr;

void SetEndOfRun(void (*atEnd)(int status)) {
    EndOfRun = atEnd;
}

static void EndRun(int status) {
    if (EndOfRun != nullptr) {
        EndOfRun(status);
    }
}

// The run is kept before the table, whose save may fail.
static void SaveBeforeEndingAtOnce(int status) {
    EndRun(status);
    SaveTopTenIfChanged();
}

std::string VersionText(const std::string& program) {
    // QUARRI_VERSION has to be a string literal, since it is joined to its neighbours at compile
    // time.
    return program + " " QUARRI_VERSION "\nQuarrifex " + VersionLine;
}

int RunAndReport(std::vector<std::string> arguments) {
    SetArguments(std::move(arguments));
    SetUrgentSave(SaveBeforeEndingAtOnce);
    int status = 0;
    std::vector<std::string> failures;
    bool tableUnwritable = false;
    try {
        RunProgram();
        // RunProgram has already saved the table and closed the graphics, so only the end-of-run
        // call remains.
        EndRun(0);
        return 0;
    } catch (const ProgramEnd& end) {
        // A deliberate end brings its own status and adds no failure line, so nothing is reported
        // unless the save below fails.
        status = end.status;
    } catch (const RunTimeError& error) {
        failures.push_back(DescribeRunTimeError(error));
        status = error.code;
        // When the top-ten file itself caused the error, the save below is skipped rather than
        // failing on it a second time.
        tableUnwritable = IsTopTenFile(error.file);
    } catch (const std::bad_alloc&) {
        // Wrapped as a run-time error so that it is described in the same form as the others.
        failures.push_back(DescribeRunTimeError(RunTimeError(OutOfMemory, "take memory", "")));
        status = OutOfMemory;
    }
    // Whatever ended the run, a new top-ten entry is not lost.
    if (!tableUnwritable) {
        try {
            SaveTopTenIfChanged();
        } catch (const RunTimeError& error) {
            failures.push_back(DescribeRunTimeError(error));
            // The first error decides the status: after a code of 5, a failed save coded 3 still
            // returns 5, though both lines are reported. A status of 0 takes the save's code.
            status = status != 0 ? status : error.code;
        }
    }
    // The window is gone before the player is told, so that nothing stands in front of the message.
    CloseGraph();
    EndRun(status);
    if (!failures.empty()) {
        std::string lines = failures.front();
        // All failures go into one message, the cause of the end first.
        for (std::size_t i = 1; i < failures.size(); ++i) {
            lines += "\n" + failures[i];
        }
        ReportFailure(lines);
    }
    return status;
}
