// Tour play level by level, the win and lose banners, and the keys that reach them.
#include "core/settings.h"
#include "core/tables.h"
#include "platform/backend/sim/sim_machine.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "playfield/cell_drawing.h"
#include "playfield/well.h"
#include "screen_pictures.h"
#include "test_support.h"
#include "tour/tour_file.h"
#include "tour/tour_play.h"
#include "tour_plan.h"
#include "ui/screen_layout.h"
#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace {

// ---- The banners, played in this process ----

// The screen as a round leaves it: furniture drawn, the justification the score display left.
void StartScreen(const std::vector<std::string>& arguments = {}) {
    StartGameScreen(arguments);
    DrawStatisticsBaseLine();
    SetTextJustify(CenterText, CenterText);
}

// The screen as it should look once the well's inside has been blacked: what clearing the well
// gives, computed on a copy so that the game's state stays.
Picture WithWellBlacked() {
    const Picture before = TakePicture();
    std::uint8_t well[WellColumns][WellRows];
    std::memcpy(well, playfield.Well, sizeof playfield.Well);
    ClearWell();
    Picture expected = TakePicture();
    ShowPicture(before);
    std::memcpy(playfield.Well, well, sizeof playfield.Well);
    return expected;
}

// Blocks left in the well by the round, which the banner must paint over.
void LeaveBlocksInTheWell() {
    for (int c = 0; c <= 9; ++c) {
        Cell(c, 21) = CellState::Settled;
        DrawCell(Colors[1 + c % 7], c, 21);
    }
    Cell(4, 0) = CellState::Falling;
    DrawCell(Colors[1], 4, 0);
}

int WaitingCodes() {
    int codes = 0;
    while (KeyPressed()) {
        ReadKey();
        ++codes;
    }
    return codes;
}

class BannerEndTest : public ::testing::TestWithParam<std::vector<std::string>> {};

// Whatever the cell size, a banner ends with the well's inside black, blocks and texts gone, and
// nothing outside the well touched: not the frame, not the panels, not the Well array.
TEST_P(BannerEndTest, LeavesOnlyTheWellsInsideBlack) {
    for (bool win : {false, true}) {
        StartScreen(GetParam());
        LeaveBlocksInTheWell();
        const Picture expected = WithWellBlacked();
        std::uint8_t well[WellColumns][WellRows];
        std::memcpy(well, playfield.Well, sizeof playfield.Well);
        win ? WinBanner() : LoseBanner();
        EXPECT_TRUE(SamePicture(expected, TakePicture())) << (win ? "win" : "lose");
        EXPECT_EQ(std::memcmp(well, playfield.Well, sizeof playfield.Well), 0)
            << "the banner does not touch Well";
    }
}

// At the default size and with 16 x 12 and 6 x 9 cells the lose banner's second text starts on
// the well's bottom frame, which its first steps cross.
INSTANTIATE_TEST_SUITE_P(CellSizes, BannerEndTest,
                         ::testing::Values(std::vector<std::string>{},
                                           std::vector<std::string>{"/386"},
                                           std::vector<std::string>{"/hq", "5", "/lq", "5"},
                                           std::vector<std::string>{"/hq", "16", "/lq", "12"},
                                           std::vector<std::string>{"/hq", "6", "/lq", "9"},
                                           std::vector<std::string>{"/hq", "12", "/lq", "18"}));

// Where the banners' texts come to rest, drawn afresh: the lose texts half their height above
// and below the middle of the well, the win texts one above the other around it.
Picture BannerAtRest(bool win) {
    Picture before = TakePicture();
    const int middle = geometry.FieldHeight / 2;
    if (win) {
        SetTextStyle(SmallFont, HorizDir, settings.CellWidth / 2);
        const int h = TextHeight("W I N");
        SetColor(11);
        OutTextXY(320, middle - h / 2, "Y O U");
        OutTextXY(320, middle - h / 2 + h, "W I N");
    } else {
        SetTextStyle(SmallFont, HorizDir, settings.CellWidth / 3 + 1);
        const int d = TextHeight("  L O S E") / 2;
        SetColor(12);
        OutTextXY(320, middle - d, "Y O U  ");
        OutTextXY(320, middle + d, "  L O S E");
    }
    Picture rest = TakePicture();
    ShowPicture(before);
    return rest;
}

// Only the well's playfield is compared: the texts' way there is not the point.
::testing::AssertionResult SameWell(const Picture& expected, const Picture& actual) {
    return SameArea(
        expected, actual,
        {geometry.FieldLeft, 0, geometry.FieldLeft + geometry.FieldWidth, geometry.FieldHeight});
}

class BannerRestTest : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(BannerRestTest, TheTextsComeToRestAroundTheMiddleOfTheWell) {
    for (bool win : {false, true}) {
        StartScreen(GetParam());
        const Picture expected = BannerAtRest(win);
        // Both banners are in their closing pause 1.5 s after they begin.
        PlayKeys("+150 dump:rest", 60000);
        win ? WinBanner() : LoseBanner();
        EXPECT_TRUE(SameWell(expected, Snapshots()["rest"])) << (win ? "win" : "lose");
    }
}

INSTANTIATE_TEST_SUITE_P(CellSizes, BannerRestTest,
                         ::testing::Values(std::vector<std::string>{},
                                           std::vector<std::string>{"/386"}));

struct BannerKeyCase {
    const char* what;
    bool win;
    int keyAtMs; // -1: no key
    int codes;   // codes typed at that moment
    int endsBeforeMs;
    int endsAfterMs;
    int codesLeft;
};

void PrintTo(const BannerKeyCase& c, std::ostream* os) {
    *os << c.what;
}

class BannerKeyTest : public ::testing::TestWithParam<BannerKeyCase> {};

// A key stops the text that is moving, skips everything after it, and up to 1000 waiting codes
// go with it; the rest stay for whoever reads next.
TEST_P(BannerKeyTest, AKeyCutsTheBannerShort) {
    const BannerKeyCase& c = GetParam();
    StartScreen();
    std::string script;
    if (c.keyAtMs >= 0) {
        script = "+" + std::to_string(c.keyAtMs / 10);
        for (int i = 0; i < c.codes; ++i) {
            script += " x";
        }
    }
    SimStart(12u * 3600 * 1000, 60000, ParseKeyScript(script));
    c.win ? WinBanner() : LoseBanner();
    EXPECT_LT(SimElapsedMs(), static_cast<std::uint64_t>(c.endsBeforeMs));
    EXPECT_GE(SimElapsedMs(), static_cast<std::uint64_t>(c.endsAfterMs));
    EXPECT_EQ(WaitingCodes(), c.codesLeft);
}

// The lose banner's texts slide for about 0.7 s each at the default size, the win banner's grow
// for about 0.45 s each; both then pause 1.2 s.
INSTANTIATE_TEST_SUITE_P(
    Table, BannerKeyTest,
    ::testing::Values(BannerKeyCase{"lose, no key", false, -1, 0, 2800, 2400, 0},
                      BannerKeyCase{"lose, key in the first text", false, 300, 1, 330, 300, 0},
                      BannerKeyCase{"lose, key in the second text", false, 1000, 1, 1030, 1000, 0},
                      BannerKeyCase{"lose, key in the pause", false, 1800, 1, 1830, 1800, 0},
                      BannerKeyCase{"lose, 1000 codes", false, 300, 1000, 330, 300, 0},
                      BannerKeyCase{"lose, 1003 codes", false, 300, 1003, 330, 300, 3},
                      BannerKeyCase{"win, no key", true, -1, 0, 2300, 2000, 0},
                      BannerKeyCase{"win, key in the first text", true, 200, 1, 260, 200, 0},
                      BannerKeyCase{"win, key in the second text", true, 700, 1, 760, 700, 0},
                      BannerKeyCase{"win, key in the pause", true, 1500, 1, 1530, 1500, 0},
                      BannerKeyCase{"win, 1001 codes in the pause", true, 1500, 1001, 1530, 1500,
                                    1}));

// ---- Tours played by quarri-sim ----

// One 225-byte tour record.
struct Level {
    std::function<bool(int, int)> block;
    std::uint8_t easy = 100, normal = 90, difficult = 80;
    std::uint8_t lines = 1;
    std::uint8_t last = 0;
};

std::string Bytes(const Level& level) {
    return TourRecordBytes([&level](int c, int r) { return level.block(c, r) ? 1 : 0; }, level.easy,
                           level.normal, level.difficult, level.lines, level.last);
}

void WriteTour(const std::filesystem::path& file, const std::vector<Level>& levels) {
    std::string bytes;
    for (const Level& level : levels) {
        bytes += Bytes(level);
    }
    WriteBytes(file, bytes);
}

// Row 21 full but for column 4, and a marker block of the level's own: an upright I dropped
// where it enters completes the row.
Level OneLineLevel(int marker) {
    Level level;
    level.block = [marker](int c, int r) {
        return (r == 21 && c != 4) || (r == 20 && c == marker);
    };
    return level;
}

bool NoBlock(int, int) {
    return false;
}

// Main menu "Many Levels", "Load Tour", the name, Easy. Pieces are all upright I pieces
// (/only 1), so PgDn 2 s later drops one into column 4.
std::string PlayTourFile(const std::string& name) {
    return "+50 Enter +50 Down Enter +50 text:" + name + " Enter +50 Enter\n";
}

// After the banner: "Exit", and a key to end the credits.
const char* const ExitAfterBanner = "+400 Up Enter +100 x\n";

const std::vector<std::string> OnlyI = {"/nointro", "/only", "1"};

// The screenshot as colour numbers, through the palette of the run's dump.
struct Shot {
    Picture pixels;
    int at(int x, int y) const { return PixelAt(pixels, x, y); }
    // Pixels of the colour inside the well's playfield.
    int InWell(int colour) const {
        int count = 0;
        for (int y = 0; y <= 462; ++y) {
            for (int x = 215; x <= 425; ++x) {
                count += at(x, y) == colour ? 1 : 0;
            }
        }
        return count;
    }
};

Shot ReadShot(const std::filesystem::path& file, const nlohmann::json& palette) {
    return Shot{ReadShotColours(file, palette)};
}

constexpr int WinColour = 11;
constexpr int LoseColour = 12;

// The well's rows with the falling piece left out, and the falling piece's columns.
std::vector<std::string> SettledRows(const nlohmann::json& dump) {
    std::vector<std::string> rows;
    for (const auto& row : dump["well"]) {
        std::string text = row.get<std::string>();
        for (char& c : text) {
            c = c == '@' ? '.' : c;
        }
        rows.push_back(text);
    }
    return rows;
}

std::vector<std::string> RowsOf(const Level& level) {
    std::vector<std::string> rows;
    for (int r = 0; r <= 21; ++r) {
        std::string text;
        for (int c = 0; c <= 9; ++c) {
            text += level.block(c, r) ? '#' : '.';
        }
        rows.push_back(text);
    }
    return rows;
}

nlohmann::json ReadDump(const std::filesystem::path& file) {
    return nlohmann::json::parse(ReadBytes(file));
}

TEST(TourPlay, PlaysEachLevelOfTheFileInTurnAndEndsWithTheWinBanner) {
    TempDir dir;
    std::vector<Level> levels = {OneLineLevel(1), OneLineLevel(2), OneLineLevel(3)};
    for (int i = 0; i < 3; ++i) {
        levels[static_cast<std::size_t>(i)].easy = static_cast<std::uint8_t>(101 + i);
        levels[static_cast<std::size_t>(i)].normal = static_cast<std::uint8_t>(11 + i);
        levels[static_cast<std::size_t>(i)].difficult = static_cast<std::uint8_t>(21 + i);
    }
    levels[2].last = 1;
    WriteTour(dir / "three.qtl", levels);
    SimRun run = RunSim(dir.path(),
                        PlayTourFile("three") +
                            "+200 dump:l1.json PgDn +200 dump:l2.json PgDn +200 dump:l3.json PgDn"
                            " +150 shot:banner.png\n" +
                            ExitAfterBanner,
                        OnlyI);
    ASSERT_EQ(run.status, 0) << run.err;
    for (int n = 1; n <= 3; ++n) {
        nlohmann::json d = ReadDump(dir / ("l" + std::to_string(n) + ".json"));
        SCOPED_TRACE("level " + std::to_string(n));
        EXPECT_EQ(d["tour_file"], "three.qtl");
        EXPECT_EQ(d["tour_level"], n);
        EXPECT_EQ(d["level_goal"], 1);
        EXPECT_EQ(d["level_rallenty"], nlohmann::json::array({100 + n, 10 + n, 20 + n}));
        EXPECT_EQ(d["last_level"], n == 3 ? 1 : 0);
        EXPECT_EQ(SettledRows(d), RowsOf(levels[static_cast<std::size_t>(n - 1)]));
        EXPECT_EQ(d["score"], 15 * (n - 1)) << "the score carries over from level to level";
    }
    EXPECT_EQ(run.dump["tour_level"], 3);
    EXPECT_EQ(run.dump["round_failed"], 0);
    EXPECT_EQ(run.dump["end"], "exit");
    Shot banner = ReadShot(dir / "banner.png", run.dump["palette"]);
    EXPECT_GT(banner.InWell(WinColour), 100);
    EXPECT_EQ(banner.InWell(LoseColour), 0);
    EXPECT_EQ(banner.InWell(15), 0) << "the level's white blocks are cleared away";
}

// With 16 x 12 cells the lose text starts right on the well's bottom frame; the program must still
// end the banner with its panels as they were.
TEST(TourPlay, TheLoseBannerLeavesThePanelsAsTheyWere) {
    TempDir dir;
    SimRun run = RunSim(dir.path(),
                        "+10 shot:before.png +40 Down Enter +50 Enter +100 q +400 shot:after.png "
                        "+50 Up Enter +100 x",
                        {"/nointro", "/hq", "16", "/lq", "12"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Shot before = ReadShot(dir / "before.png", run.dump["palette"]);
    const Shot after = ReadShot(dir / "after.png", run.dump["palette"]);
    int changed = 0;
    // The well spans x 260..380; the next-piece box and the counters may change, nothing else.
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
            const bool well = x >= 254 && x <= 386;
            const bool counters = (y >= 350 && x < 254) || (x > 386 && y < 140) || y > 460;
            if (!well && !counters && before.at(x, y) != after.at(x, y)) {
                ++changed;
            }
        }
    }
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(after.at(100, 200), 5) << "the left panel keeps its colour";
}

struct LastMarkCase {
    std::vector<std::uint8_t> marks;
    int levelsPlayed;
};

void PrintTo(const LastMarkCase& c, std::ostream* os) {
    for (int m : c.marks) {
        *os << m << " ";
    }
}

class LastMarkTest : public ::testing::TestWithParam<LastMarkCase> {};

// The script drops a piece for every record; drops after the tour's end reach the main menu,
// which ignores them.
TEST_P(LastMarkTest, TheTourEndsAfterTheRecordMarkedOne) {
    const LastMarkCase& c = GetParam();
    TempDir dir;
    std::vector<Level> levels;
    std::string drops;
    for (std::size_t i = 0; i < c.marks.size(); ++i) {
        levels.push_back(OneLineLevel(static_cast<int>(i)));
        levels.back().last = c.marks[i];
        drops += "+200 PgDn ";
    }
    WriteTour(dir / "marks.qtl", levels);
    SimRun run = RunSim(dir.path(), PlayTourFile("marks") + drops + ExitAfterBanner, OnlyI);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.dump["tour_level"], c.levelsPlayed);
    EXPECT_EQ(run.dump["round_failed"], 0);
    EXPECT_EQ(run.dump["end"], "exit");
}

INSTANTIATE_TEST_SUITE_P(Table, LastMarkTest,
                         ::testing::Values(LastMarkCase{{1, 0, 0}, 1}, LastMarkCase{{0, 1, 0}, 2},
                                           LastMarkCase{{0, 0, 1}, 3}, LastMarkCase{{2, 0, 1}, 3},
                                           LastMarkCase{{255, 1}, 2}));

TEST(TourPlay, AFileThatEndsBeforeItsLastMarkStopsTheProgram) {
    TempDir dir;
    WriteTour(dir / "short.qtl", {OneLineLevel(0)});
    SimRun run = RunSim(dir.path(), PlayTourFile("short") + "+200 PgDn +400 Up Enter", OnlyI);
    EXPECT_EQ(run.status, 100);
    EXPECT_EQ(run.dump["end"], "exit");
    EXPECT_EQ(run.dump["tour_level"], 2);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find("short.qtl"), std::string::npos) << run.err;
}

// A level without a goal runs until the stack tops out; that is no loss, so the tour goes on.
TEST(TourPlay, ALevelWithoutAGoalEndsAtTheTopOutAndTheTourGoesOn) {
    TempDir dir;
    Level endless{NoBlock};
    endless.lines = 0;
    Level last = OneLineLevel(9);
    last.last = 1;
    WriteTour(dir / "endless.qtl", {endless, last});
    // Five upright I pieces in column 4 reach row 2.
    SimRun run = RunSim(dir.path(),
                        PlayTourFile("endless") +
                            "+50 PgDn +50 PgDn +50 PgDn +50 PgDn +50 dump:fifth.json PgDn"
                            " +100 dump:next.json +200 PgDn +150 shot:banner.png\n" +
                            ExitAfterBanner,
                        OnlyI);
    ASSERT_EQ(run.status, 0) << run.err;
    nlohmann::json fifth = ReadDump(dir / "fifth.json");
    EXPECT_EQ(fifth["tour_level"], 1);
    EXPECT_EQ(fifth["level_goal"], 0);
    EXPECT_EQ(fifth["well"][21], "....#.....");
    nlohmann::json next = ReadDump(dir / "next.json");
    EXPECT_EQ(next["tour_level"], 2);
    EXPECT_EQ(next["round_failed"], 0);
    EXPECT_EQ(SettledRows(next), RowsOf(last));
    EXPECT_EQ(run.dump["round_failed"], 0);
    EXPECT_GT(ReadShot(dir / "banner.png", run.dump["palette"]).InWell(WinColour), 100);
}

class QuitLevelTest : public ::testing::TestWithParam<int> {};

TEST_P(QuitLevelTest, QuittingAnyLevelEndsTheTourWithTheLoseBanner) {
    const int quitAt = GetParam();
    TempDir dir;
    std::vector<Level> levels = {OneLineLevel(0), OneLineLevel(1), OneLineLevel(2)};
    levels[2].last = 1;
    WriteTour(dir / "quit.qtl", levels);
    std::string keys;
    for (int n = 1; n < quitAt; ++n) {
        keys += "+200 PgDn ";
    }
    keys += "+200 q +100 shot:banner.png\n";
    SimRun run = RunSim(dir.path(), PlayTourFile("quit") + keys + ExitAfterBanner, OnlyI);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.dump["tour_level"], quitAt);
    EXPECT_EQ(run.dump["round_failed"], 1);
    Shot banner = ReadShot(dir / "banner.png", run.dump["palette"]);
    EXPECT_GT(banner.InWell(LoseColour), 100);
    EXPECT_EQ(banner.InWell(WinColour), 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, QuitLevelTest, ::testing::Values(1, 2, 3));

TEST(TourPlay, LosingTheLastLevelShowsTheLoseBanner) {
    TempDir dir;
    Level last{NoBlock};
    last.lines = 5;
    last.last = 1;
    WriteTour(dir / "lose.qtl", {OneLineLevel(0), last});
    SimRun run = RunSim(dir.path(),
                        PlayTourFile("lose") +
                            "+200 PgDn +200 PgDn +50 PgDn +50 PgDn +50 PgDn +50 PgDn"
                            " +100 shot:banner.png\n" +
                            ExitAfterBanner,
                        OnlyI);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.dump["tour_level"], 2);
    EXPECT_EQ(run.dump["round_failed"], 1);
    EXPECT_EQ(run.dump["topped_out"], 1);
    EXPECT_GT(ReadShot(dir / "banner.png", run.dump["palette"]).InWell(LoseColour), 100);
}

// Keys typed with the quit key are gone before the banner: it looks the same, moment by moment,
// as without them.
TEST(TourPlay, KeysTypedInTheLastRoundNeitherSkipNorShortenTheBanner) {
    TempDir dir;
    WriteTour(dir / "t.qtl", {[] {
                  Level level = OneLineLevel(0);
                  level.last = 1;
                  return level;
              }()});
    const std::string shots = " +50 shot:a.png +50 shot:b.png +100 shot:c.png\n";
    RunSim(dir.path(), PlayTourFile("t") + "+200 q" + shots + ExitAfterBanner, OnlyI);
    const std::string a = ReadBytes(dir / "a.png"), b = ReadBytes(dir / "b.png"),
                      c = ReadBytes(dir / "c.png");
    SimRun run = RunSim(dir.path(),
                        PlayTourFile("t") + "+200 q x Down Enter" + shots + ExitAfterBanner, OnlyI);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadBytes(dir / "a.png"), a);
    EXPECT_EQ(ReadBytes(dir / "b.png"), b);
    EXPECT_EQ(ReadBytes(dir / "c.png"), c);
    EXPECT_GT(ReadShot(dir / "c.png", run.dump["palette"]).InWell(LoseColour), 100)
        << "2 s after the quit the banner still shows";
}

// A key during the first text ends the banner at once, and with 1001 codes waiting the last one
// reaches the main menu: Down moves its highlight to "Unlimited Time".
TEST(TourPlay, KeysDuringTheBannerEndItAndOnlyTheThousandFirstCodesAreLost) {
    TempDir dir;
    Level level = OneLineLevel(0);
    level.last = 1;
    WriteTour(dir / "t.qtl", {level});
    for (int codes : {1000, 1001}) {
        std::string keys = "+200 q +30";
        for (int i = 0; i < codes - 2; ++i) {
            keys += " x";
        }
        keys += " Down +20 shot:menu.png +50 ";
        keys += codes == 1000 ? "Up Enter" : "Down Down Enter";
        keys += " +100 x";
        SimRun run = RunSim(dir.path(), PlayTourFile("t") + keys, OnlyI);
        ASSERT_EQ(run.status, 0) << run.err;
        Shot menu = ReadShot(dir / "menu.png", run.dump["palette"]);
        // "Many Levels" is centred on y 177, "Unlimited Time" on 213.
        int first = 0, second = 0;
        for (int x = 215; x <= 425; ++x) {
            for (int dy = -8; dy <= 8; ++dy) {
                first += menu.at(x, 177 + dy) == 11 ? 1 : 0;
                second += menu.at(x, 213 + dy) == 11 ? 1 : 0;
            }
        }
        EXPECT_EQ(menu.InWell(LoseColour), 0)
            << codes << ": the banner is gone 0.2 s after the key";
        EXPECT_EQ(first > 0, codes == 1000) << codes;
        EXPECT_EQ(second > 0, codes == 1001) << codes;
        EXPECT_EQ(run.dump["end"], "exit");
    }
}

} // namespace

// ---- The built-in tour, won by a scripted player ----

TEST(TourPlay, TheBuiltInTourIsWonOnEasyAndItsScoreEntersTheTopTen) {
    TempDir dir;
    const TourPlan plan = PlanTheBuiltInTourOnEasy(1);
    ASSERT_FALSE(::testing::Test::HasFailure());
    // "Many Levels", "Default Tour", "Easy"; after the tour the name, "Exit", a key for the
    // credits.
    const std::string script = "+50 Enter +50 Enter +50 Enter\n" + plan.SimScript() +
                               "+250 shot:win.png +300 text:Robot Enter +100 Up Enter +100 x\n";
    SimRun run = RunSim(dir.path(), script, TourPlanArguments);
    ASSERT_EQ(run.status, 0) << run.err;
    for (int level = 1; level <= 7; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        nlohmann::json d = ReadDump(dir / ("level" + std::to_string(level) + ".json"));
        EXPECT_EQ(d["tour_file"], "DefaultTour");
        EXPECT_EQ(d["tour_level"], level);
        EXPECT_EQ(SettledRows(d), plan.levelRows[static_cast<std::size_t>(level - 1)]);
    }
    EXPECT_EQ(run.dump["end"], "exit");
    EXPECT_EQ(run.dump["tour_level"], 7);
    EXPECT_EQ(run.dump["round_failed"], 0);
    EXPECT_EQ(run.dump["last_level"], 1);
    EXPECT_EQ(run.dump["top_ten"][0]["name"], "Robot");
    EXPECT_EQ(run.dump["top_ten"][0]["score"], plan.score);
    EXPECT_EQ(run.dump["top_ten"][1]["score"], 2000);
    Shot win = ReadShot(dir / "win.png", run.dump["palette"]);
    EXPECT_GT(win.InWell(WinColour), 100);
    EXPECT_EQ(win.InWell(LoseColour), 0);
}
