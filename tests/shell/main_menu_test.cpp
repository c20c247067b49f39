// The main menu loop: every branch and Esc path, the closing test, and the tone after each answer.
#include "core/settings.h"
#include "core/tables.h"
#include "platform/backend/sim/sim_machine.h"
#include "platform/graphics.h"
#include "platform/process.h"
#include "playfield/cell_drawing.h"
#include "playfield/well.h"
#include "round/round_loop.h"
#include "round/score.h"
#include "shell/main_menu.h"
#include "test_support.h"
#include "topten/topten.h"
#include "tour/dialogs.h"
#include "tour/tour_file.h"
#include "ui/screen_layout.h"
#include <cstring>
#include <gtest/gtest.h>

namespace {

// ---- The loop in this process, from a score already made ----

// Start-up up to the main menu, with a block left in the well that only clearing removes and a
// score waiting that beats place 10, so that each closing test shows itself.
void StartMenus(std::uint16_t waitingScore) {
    CreateDefaultTopTen();
    StartGameScreen();
    settings.OnlyPiece = 1;
    LoadTopTen();
    DrawStatisticsBaseLine();
    topTen.TopTenChanged = 0;
    answers = {};
    tour.TourFileName.clear();
    Cell(0, 21) = CellState::Settled;
    DrawCell(Colors[2], 0, 21);
    game.Score = waitingScore;
}

bool MarkerStillThere() {
    return Cell(0, 21) == CellState::Settled &&
           Screen[21 * settings.CellHeight + 10][geometry.FieldLeft + 15] != 0;
}

// Onsets of complete menu tones: 170 Hz falling by 1 Hz a millisecond to 19 Hz, silence at
// 170 ms. Anything else at 170 Hz fails the test.
std::vector<std::uint64_t> MenuToneOnsets() {
    const std::vector<ToneEvent>& log = SimToneLog();
    std::vector<std::uint64_t> onsets;
    for (std::size_t i = 0; i < log.size(); ++i) {
        if (log[i].hz != 170) {
            continue;
        }
        const std::uint64_t at = log[i].atMs;
        bool whole = i + 152 < log.size();
        for (std::size_t k = 0; whole && k <= 151; ++k) {
            whole = log[i + k].hz == 170 - k && log[i + k].atMs == at + k;
        }
        whole = whole && log[i + 152].hz == 0 && log[i + 152].atMs == at + 170;
        EXPECT_TRUE(whole) << "a broken tone at " << at << " ms";
        onsets.push_back(at);
    }
    return onsets;
}

struct BranchCase {
    const char* what;
    std::string keys; // up to and including the name typed where the table is offered
    bool cleared;     // the closing test ran after the mode
    std::string enteredAs;
    std::vector<std::uint64_t> tones; // ms of each menu answer
};

void PrintTo(const BranchCase& c, std::ostream* os) {
    *os << c.what;
}

class MainMenuBranchTest : public ::testing::TestWithParam<BranchCase> {};

// The name typed tells where the waiting score was offered: "Mode" right after the mode, when
// its closing test ran, or "Exit" at the end when the mode skipped it.
TEST_P(MainMenuBranchTest, RunsTheModeThenTheClosingTestOnlyIfAFollowUpWasAnswered) {
    const BranchCase& c = GetParam();
    TempDir dir;
    WriteBytes(dir / "mine.qtl", std::string(224, '\0') + '\1');
    StartMenus(300);
    SimStart(12u * 3600 * 1000, 600000, ParseKeyScript(c.keys));
    try {
        MainMenuLoop();
    } catch (const SimStop& stop) {
        FAIL() << "the loop was still asking when the keys ran out (" << stop.reason << ")";
    }
    EXPECT_EQ(SimKeysLeft(), 0u) << "the loop ended before the keys did";
    EXPECT_EQ(MarkerStillThere(), !c.cleared);
    EXPECT_EQ(topTen.TopTenNames[10], c.enteredAs);
    EXPECT_EQ(topTen.TopTenScores[10], 300);
    EXPECT_EQ(topTen.TopTenChanged, 1);
    EXPECT_EQ(game.Score, 0);
    EXPECT_EQ(answers.MainChoice, MainMenuItem::Exit);
    EXPECT_EQ(MenuToneOnsets(), c.tones);
}

// Each answer comes 0.2 s after the one before, so that the tone has ended. "Up Enter" in the
// main menu is "Exit".
INSTANTIATE_TEST_SUITE_P(
    Table, MainMenuBranchTest,
    ::testing::Values(
        BranchCase{"Exit at once", "+20 Up +20 Enter +20 text:Exit Enter", false, "Exit", {400}},
        BranchCase{"Esc in the main menu does nothing",
                   "+20 Esc +20 Up +20 Enter +20 text:Exit Enter",
                   false,
                   "Exit",
                   {600}},
        BranchCase{"Unlimited Time, Esc",
                   "+20 Down +20 Enter +20 Esc +20 Up +20 Enter +20 text:Exit Enter",
                   false,
                   "Exit",
                   {400, 600, 1000}},
        BranchCase{"Many Levels, Esc",
                   "+20 Enter +20 Esc +20 Up +20 Enter +20 text:Exit Enter",
                   false,
                   "Exit",
                   {200, 400, 800}},
        BranchCase{"Many Levels, Load Tour, Esc in the dialog",
                   "+20 Enter +20 Down +20 Enter +20 Esc +20 text:Mode Enter +20 Up +20 Enter",
                   true,
                   "Mode",
                   {200, 600, 1400}},
        BranchCase{"Many Levels, Load Tour, a tour, Esc in the difficulty menu",
                   "+20 Enter +20 Down +20 Enter +20 text:mine Enter +20 Esc +20 text:Mode Enter "
                   "+20 Up +20 Enter",
                   true,
                   "Mode",
                   {200, 600, 1000, 1600}},
        BranchCase{"Many Levels, Default Tour, Esc in the difficulty menu",
                   "+20 Enter +20 Enter +20 Esc +20 text:Mode Enter +20 Up +20 Enter",
                   true,
                   "Mode",
                   {200, 400, 600, 1200}},
        BranchCase{"Edit Tour, Esc",
                   "+20 Down +20 Down +20 Enter +20 Esc +20 Up +20 Enter +20 text:Exit Enter",
                   false,
                   "Exit",
                   {600, 800, 1200}},
        BranchCase{"Edit Tour, Load Tour, Esc in the dialog",
                   "+20 Down +20 Down +20 Enter +20 Down +20 Enter +20 Esc +20 text:Mode Enter "
                   "+20 Up +20 Enter",
                   true,
                   "Mode",
                   {600, 1000, 1800}},
        BranchCase{"Edit Tour, New Tour, Esc in the editor",
                   "+20 Down +20 Down +20 Enter +20 Enter +20 Esc +20 text:Mode Enter +20 Up "
                   "+20 Enter",
                   true,
                   "Mode",
                   {600, 800, 1600}},
        BranchCase{"Unlimited Time, Easy, quit",
                   "+20 Down +20 Enter +20 Enter +20 q +400 text:Mode Enter +20 Up +20 Enter",
                   true,
                   "Mode",
                   {400, 600, 5200}}));

// A score equal to place 10 stays out of the table; one point more goes in.
TEST(MainMenuLoop, OffersOnlyAScoreAbovePlaceTen) {
    for (std::uint16_t score : {200, 201}) {
        TempDir dir;
        StartMenus(score);
        SimStart(12u * 3600 * 1000, 600000,
                 ParseKeyScript(score == 201 ? "+20 Up +20 Enter +20 text:In Enter"
                                             : "+20 Up +20 Enter"));
        MainMenuLoop();
        EXPECT_EQ(topTen.TopTenChanged, score == 201 ? 1 : 0) << score;
        EXPECT_EQ(topTen.TopTenNames[10], score == 201 ? "In" : "Tavik") << score;
        EXPECT_EQ(SimKeysLeft(), 0u) << score;
    }
}

// ---- Whole runs of the program ----

// The Esc paths one after another in one run; each answer sounds the tone on the speaker.
TEST(MainMenuRun, EveryAnswerIncludingEscSoundsTheMenuTone) {
    TempDir dir;
    // Unlimited Time, Esc; Many Levels, Esc; Many Levels, Load Tour, Esc; Edit Tour, Esc;
    // Edit Tour, Load Tour, Esc; Exit, and a key for the credits.
    const std::string script = "+50 Down +50 Enter +50 Esc\n"
                               "+50 Enter +50 Esc\n"
                               "+50 Enter +50 Down +50 Enter +50 Esc\n"
                               "+50 Down +50 Down +50 Enter +50 Esc\n"
                               "+50 Down +50 Down +50 Enter +50 Down +50 Enter +50 Esc\n"
                               "+50 Up +50 Enter +50 x\n";
    SimRun run = RunSim(dir.path(), script, {"/nointro"}, {"--wav", "menu.wav"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.dump["end"], "exit");
    EXPECT_EQ(run.dump["keys_left"], 0);
    EXPECT_EQ(run.dump["tour_level"], 0) << "no tour was played";
    const std::string wav = ReadBytes(dir / "menu.wav");
    auto sample = [&](std::uint64_t ms, int offset) {
        const std::size_t at = 44 + 2 * static_cast<std::size_t>(ms * 441 / 10 + offset);
        return static_cast<std::int16_t>(static_cast<unsigned char>(wav[at]) |
                                         static_cast<unsigned char>(wav[at + 1]) << 8);
    };
    // The answers, in ms from the start: not the moves, nor the Esc in a dialog.
    const std::uint64_t answers[] = {1000, 1500, 2000, 2500, 3000, 4000,
                                     6000, 6500, 8000, 9000, 10500};
    for (std::uint64_t t : answers) {
        int sounding = 0, crossings = 0, silentBefore = 0, silentAfter = 0;
        for (int n = 0; n < 441 * 17; ++n) {
            sounding += sample(t, n) != 0 ? 1 : 0;
        }
        for (int n = 1; n < 882; ++n) {
            crossings += (sample(t, n - 1) < 0) != (sample(t, n) < 0) ? 1 : 0;
        }
        for (int n = 1; n <= 441; ++n) {
            silentBefore += sample(t, -n) == 0 ? 1 : 0;
            silentAfter += sample(t + 172, n) == 0 ? 1 : 0;
        }
        EXPECT_EQ(sounding, 441 * 17) << "the tone lasts 170 ms from the answer at " << t;
        EXPECT_GE(crossings, 5) << "it starts near 170 Hz at " << t;
        EXPECT_LE(crossings, 8) << t;
        EXPECT_EQ(silentBefore, 441) << t;
        EXPECT_EQ(silentAfter, 441) << t;
    }
}

// An unlimited game that makes exactly one point: an upright I dropped at once lies low in the
// well, which earns one point at Easy. Place 10 holds `placeTen`.
SimRun OnePointGame(const std::filesystem::path& dir, std::uint16_t placeTen,
                    const std::string& afterBanner) {
    std::string bytes = DefaultTopTenBytes();
    bytes.replace(0, 13, TopTenRecordBytes("Tavik", placeTen)); // the file holds place 10 first
    WriteBytes(dir / "TopTen.dat", bytes);
    return RunSim(dir, "+50 Down Enter +50 Enter +200 PgDn +200 q +400 " + afterBanner,
                  {"/nointro", "/only", "1"});
}

TEST(MainMenuRun, AScoreEqualToPlaceTenIsNotOfferedOnePointMoreIs) {
    {
        TempDir dir;
        SimRun run = OnePointGame(dir.path(), 1, "Up Enter +100 x");
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.dump["end"], "exit") << "the keys meant for the menu reached it";
        EXPECT_EQ(run.dump["top_ten_changed"], 0);
        EXPECT_EQ(run.dump["top_ten"][9]["score"], 1);
    }
    {
        TempDir dir;
        SimRun run = OnePointGame(dir.path(), 0, "text:Uno Enter +100 Up Enter +100 x");
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.dump["end"], "exit");
        EXPECT_EQ(run.dump["top_ten_changed"], 1);
        EXPECT_EQ(run.dump["top_ten"][9]["name"], "Uno");
        EXPECT_EQ(run.dump["top_ten"][9]["score"], 1);
        EXPECT_EQ(run.dump["score"], 0);
    }
}

} // namespace
