// What every fuzz target shares: a private work folder, a fresh game screen, and findings.
#include "fuzz_support.h"
#include "core/game_clock.h"
#include "core/settings.h"
#include "core/tables.h"
#include "platform/backend/sim/sim_machine.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "playfield/well.h"
#include "round/score.h"
#include "shell/entry.h"
#include "shell/main_menu.h"
#include "topten/topten.h"
#include "ui/screen_layout.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace {

// Empty until the first InWorkFolder creates the folder, then shared by all later ones in the
// process, so files one input leaves are still there for the next.
std::filesystem::path WorkFolder;

// Runs through atexit, so not after abort(): a run that ends in Finding leaves its folder behind.
void RemoveWorkFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(WorkFolder, ignored);
}

// The furniture with the default settings never changes, so it is drawn once and copied back.
struct ScreenState {
    std::uint8_t screen[ScreenHeight][ScreenWidth];
    RGB6 palette[16];
    DrawingState drawing;
    TextState text;
};

// The first call draws and takes the snapshot; later calls restore pixels, palette, drawing state
// and text state together, so nothing an earlier input changed in them carries over.
void DrawFurniture() {
    static std::unique_ptr<ScreenState> drawn;
    if (drawn == nullptr) {
        DrawScreenLayout();
        DrawStatisticsBaseLine();
        drawn = std::make_unique<ScreenState>();
        std::memcpy(drawn->screen, Screen, sizeof Screen);
        std::memcpy(drawn->palette, Palette, sizeof Palette);
        drawn->drawing = Drawing;
        drawn->text = Text;
        return;
    }
    std::memcpy(Screen, drawn->screen, sizeof Screen);
    std::memcpy(Palette, drawn->palette, sizeof Palette);
    Drawing = drawn->drawing;
    Text = drawn->text;
    // The copy bypasses the drawing functions, so the change is flagged by hand.
    ScreenChanged = true;
}

} // namespace

// The old folder is held as a descriptor, opened before chdir, and the destructor returns through
// it. Nested objects therefore unwind in order.
InWorkFolder::InWorkFolder() : previous_(open(".", O_RDONLY | O_DIRECTORY)) {
    if (WorkFolder.empty()) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "quarri-fuzz-XXXXXX").string();
        // mkdtemp replaces the X's in place, so `pattern` then holds the real name.
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        WorkFolder = pattern;
        std::atexit(RemoveWorkFolder);
    }
    if (previous_ < 0 || chdir(WorkFolder.c_str()) != 0) {
        std::perror("entering the work folder");
        std::abort();
    }
}

InWorkFolder::~InWorkFolder() {
    if (fchdir(previous_) != 0) {
        std::perror("leaving the work folder");
        std::abort();
    }
    close(previous_);
}

void ResetSettings() {
    UseSettings({});
}

// One process runs many inputs, so each global is reset here. DrawFurniture comes last, since it
// needs graphics started and its restored state must be the final one.
void StartGameScreen(const std::string& script, std::uint64_t maxTimeMs) {
    SetSimDumpWriter(nullptr);
    SimStart(12u * 3600 * 1000, maxTimeMs, ParseKeyScript(script));
    UseSettings({.SkipIntro = true});
    gameClock = {};
    playfield = {};
    game = {};
    topTen = {};
    answers = {};
    StartGraphics();
    DrawFurniture();
}

// Does not return: the abort is what makes the fuzzer count the input as a crash.
void Finding(const std::string& what) {
    std::fprintf(stderr, "FINDING: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

void WriteFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) {
        Finding("cannot write " + name + " in the work folder");
    }
}

// A file that cannot be opened reads as an empty string, just like an empty file.
std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}
