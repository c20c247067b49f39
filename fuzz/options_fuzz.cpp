// Fuzz target: the command line, as the game reads its options and as quarri and quarri-sim read
// their own.
//
// Input: the arguments, one per line. Whatever they say, the settings stay in their ranges and
// the screen furniture can be drawn with them; the help options end the program in order.
#include "app/sim/sim_options.h"
#include "app/window/window_options.h"
#include "core/settings.h"
#include "core/tables.h"
#include "fuzz_support.h"
#include "platform/errors.h"
#include "platform/graphics.h"
#include "platform/process.h"
#include "playfield/cell_drawing.h"
#include "playfield/well.h"
#include "shell/entry.h"
#include "shell/options.h"
#include "ui/screen_layout.h"
#include <cstdio>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

std::vector<std::string> SplitLines(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += static_cast<char>(data[i]);
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

void CheckSimOptions(const std::vector<std::string>& arguments) {
    try {
        const SimOptions options = ParseSimArguments(arguments);
        if (options.startMs >= 24u * 3600 * 1000) {
            Finding("--time gave a moment past midnight");
        }
        if (options.maxTimeMs > 864000u * 1000) {
            Finding("--max-time gave more than ten days");
        }
    } catch (const UsageError&) {
    }
}

void CheckWindowOptions(const std::vector<std::string>& arguments) {
    try {
        const WindowCommandLine line = ParseWindowCommandLine(arguments);
        if (line.start.scale < 0 || line.start.scale > LargestScale) {
            Finding("--scale gave " + std::to_string(line.start.scale));
        }
    } catch (const WindowOptionError&) {
    }
}

void CheckSettings() {
    if (settings.CellWidth < 5 || settings.CellWidth > 21 || settings.CellHeight < 5 ||
        settings.CellHeight > 21) {
        Finding("cell size " + std::to_string(settings.CellWidth) + " x " +
                std::to_string(settings.CellHeight));
    }
    for (std::uint16_t c : settings.PanelRGB) {
        if (c > 63) {
            Finding("a panel colour component of " + std::to_string(c));
        }
    }
    if (settings.OnlyPiece > 7) {
        Finding("a piece type out of its range");
    }
}

// What start-up draws with the settings before the title comes. Only the cell size and the small
// mode shape the picture, and there are few of them, so each is drawn once per process.
void DrawScreenWithSettings() {
    static std::set<std::tuple<int, int, int>> drawn;
    if (!drawn.insert({settings.CellWidth, settings.CellHeight, settings.SmallMode}).second) {
        return;
    }
    playfield = {};
    StartGraphics();
    DrawScreenLayout();
    DrawStatisticsBaseLine();
    DrawCell(Colors[1], 0, 21);
    DrawCell(Colors[2], 9, 0);
    EraseCell(0, 21);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The help texts go to standard output; libFuzzer speaks on standard error.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) {
        std::perror("freopen");
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> arguments = SplitLines(data, size);
    CheckSimOptions(arguments);
    CheckWindowOptions(arguments);
    StartGameScreen("");
    SetArguments(arguments);
    ResetSettings();
    try {
        UseSettings(ReadOptions());
    } catch (const ProgramEnd& end) {
        if (end.status != 0) {
            Finding("a help option ended with status " + std::to_string(end.status));
        }
        return 0;
    } catch (const RunTimeError&) {
        return 0;
    }
    CheckSettings();
    DrawScreenWithSettings();
    return 0;
}
