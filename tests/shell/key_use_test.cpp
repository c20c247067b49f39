// What the game says it reads keys for, at moments of a run through every mode: the window's own
// keys and gamepad go by it, so a line editor that forgot to say it types would get remapped keys.
#include "core/settings.h"
#include "platform/backend/sim/sim_machine.h"
#include "platform/keyboard.h"
#include "round/round_loop.h"
#include "shell/main_menu.h"
#include "test_support.h"
#include "topten/topten.h"
#include "tour/tour_file.h"
#include "ui/screen_layout.h"
#include <gtest/gtest.h>
#include <map>
#include <ostream>

void PrintTo(KeyUse use, std::ostream* out) {
    *out << (use == KeyUse::Round ? "round" : use == KeyUse::Typing ? "typing" : "menus");
}

namespace {

std::map<std::string, KeyUse>& UsesSeen() {
    static std::map<std::string, KeyUse> seen;
    return seen;
}

void NoteUse(const std::string& name) {
    UsesSeen()[name] = CurrentKeyUse();
}

TEST(KeyUse, IsARoundOnlyInARoundAndTypingInEveryLineEditor) {
    TempDir dir;
    CreateDefaultTopTen();
    StartGameScreen();
    settings.OnlyPiece = 1;
    LoadTopTen();
    answers = {};
    tour.TourFileName.clear();
    game.Score = 300; // waiting to enter the table after the first mode
    UsesSeen().clear();
    const std::string script =
        // Unlimited Time, paused, quit; the name entry.
        "+20 dump:menu Down +20 Enter +20 dump:difficulty Enter +20 dump:round p +50 dump:pause "
        "Space +20 q +400 dump:name text:Kim Enter\n"
        // Many Levels, Load Tour, Esc in the dialog.
        "+20 Enter +20 Down +20 Enter +20 dump:load Esc\n"
        // Edit Tour, New Tour: a level's numbers, the tour saved, Esc; Exit.
        "+20 Down +20 Down +20 Enter +20 Enter +20 dump:editor m +20 dump:params text:1 Enter "
        "text:0 Enter text:0 Enter text:0 Enter +20 Enter +20 dump:save text:t Enter +20 Esc "
        "+20 Up +20 Enter\n";
    SimStart(12u * 3600 * 1000, 600000, ParseKeyScript(script));
    SetSimDumpWriter(NoteUse);
    MainMenuLoop();
    EXPECT_EQ(SimKeysLeft(), 0u);
    EXPECT_EQ(topTen.TopTenNames[10], "Kim");
    const std::map<std::string, KeyUse> expected = {
        {"menu", KeyUse::Menus},   {"difficulty", KeyUse::Menus}, {"round", KeyUse::Round},
        {"pause", KeyUse::Round},  {"name", KeyUse::Typing},      {"load", KeyUse::Typing},
        {"editor", KeyUse::Menus}, {"params", KeyUse::Typing},    {"save", KeyUse::Typing},
    };
    EXPECT_EQ(UsesSeen(), expected);
    EXPECT_EQ(CurrentKeyUse(), KeyUse::Menus);
}

} // namespace
