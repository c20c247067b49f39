// Fuzz target: quarri's config file as its reader takes it, the game's reading of the "/"
// options it stands for, and the window remembered in it.
//
// Input: the whole file. Whatever it holds, the settings stay in their ranges, every problem is
// one line of bounded length on a line the file has, and the game's options keep the game's
// settings in theirs. With the window's size and full screen written into it, the file reads as
// those values and every other setting as before, with the same problems on the same lines.
#include "app/window/config.h"
#include "app/window/config_update.h"
#include "core/settings.h"
#include "fuzz_support.h"
#include "platform/graphics.h"
#include "platform/process.h"
#include "shell/options.h"
#include <algorithm>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const ConfigReading reading = ParseConfig(text);
    const ConfigSettings& read = reading.settings;
    const bool noSize = read.size == WindowSize{};
    if (read.scale < 0 || read.scale > LargestScale || read.volumePercent < 0 ||
        read.volumePercent > LargestVolume || (read.scale != 0 && !noSize) ||
        (!noSize &&
         (read.size.width < ScreenWidth || read.size.width > ScreenWidth * LargestScale ||
          read.size.height < ScreenHeight || read.size.height > ScreenHeight * LargestScale))) {
        Finding("a scale, size or volume out of range");
    }
    const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    for (const ConfigProblem& problem : reading.problems) {
        if (problem.line < 1 || problem.line > lines) {
            Finding("a problem on line " + std::to_string(problem.line));
        }
        if (problem.what.find_first_of("\n\r") != std::string::npos || problem.what.size() > 400) {
            Finding("a problem that is not one short line: " + problem.what);
        }
    }
    ResetSettings();
    SetArguments(GameOptionsOf(read));
    const Settings chosen = ReadOptions();
    if (read.panelColour &&
        !std::equal(read.panelColour->begin(), read.panelColour->end(), chosen.PanelRGB)) {
        Finding("the panel colour did not reach the game");
    }
    if (chosen.SkipIntro == read.intro || chosen.SoundOn != read.sound ||
        chosen.SmallMode != read.slowMachine) {
        Finding("a yes or no setting did not reach the game");
    }
    const ConfigReading remembered =
        ParseConfig(ConfigTextWith(text, {{"scale", "1100x825"}, {"fullscreen", "yes"}}));
    ConfigSettings expected = read;
    expected.scale = 0;
    expected.size = {1100, 825};
    expected.fullscreen = true;
    if (!(remembered.settings == expected) || remembered.problems != reading.problems) {
        Finding("the window written into the file changed more than its two settings");
    }
    return 0;
}
