// The tour editor run through the whole program: drawing, levels, saving, loading, key help.
#include "core/settings.h"
#include "core/tables.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "playfield/cell_drawing.h"
#include "screen_pictures.h"
#include "test_support.h"
#include <algorithm>
#include <gtest/gtest.h>
#include <utility>

namespace {

// The main menu's third item, then the first or second item of the editor's menu.
const std::string NewTour = "Up Up Enter Enter ";

std::string LoadTour(const std::string& name) {
    return "Up Up Enter Down Enter text:" + name + " Enter ";
}

// The four answers of the parameters dialog: lines, then the Easy, Normal, Difficult delays.
std::string Params(int lines, int easy, int normal, int difficult) {
    return "text:" + std::to_string(lines) + " Enter text:" + std::to_string(easy) +
           " Enter text:" + std::to_string(normal) + " Enter text:" + std::to_string(difficult) +
           " Enter ";
}

std::string FileName(const std::string& name) {
    return "text:" + name + " Enter ";
}

using Cells = std::vector<std::pair<int, int>>; // (column, row)

struct Level {
    Cells blocks;
    int minLines, easy, normal, difficult;
};

std::string Record(const Level& level, bool last) {
    return TourRecordBytes(level.blocks, 1, static_cast<std::uint8_t>(level.easy),
                           static_cast<std::uint8_t>(level.normal),
                           static_cast<std::uint8_t>(level.difficult),
                           static_cast<std::uint8_t>(level.minLines), last ? 1 : 0);
}

// A tour file of these levels, the last one marked as the last unless told otherwise.
std::string Tour(const std::vector<Level>& levels, bool markLast = true) {
    std::string bytes;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        bytes += Record(levels[i], markLast && i + 1 == levels.size());
    }
    return bytes;
}

// Level k of the made-up tours: a block of its own somewhere in the well, and its own numbers.
Level Numbered(int k) {
    return Level{
        {{k % 10, 4 + k % 18}, {(k + 3) % 10, 21}}, k, k % 101, (k + 1) % 101, 100 - k % 101};
}

std::vector<Level> NumberedLevels(int count) {
    std::vector<Level> levels;
    for (int k = 1; k <= count; ++k) {
        levels.push_back(Numbered(k));
    }
    return levels;
}

// Byte for byte, reporting the first record and offset that differ.
void ExpectSameTour(const std::string& actual, const std::string& expected) {
    ASSERT_EQ(actual.size(), expected.size()) << "records: " << actual.size() / 225.0;
    auto [a, e] = std::mismatch(actual.begin(), actual.end(), expected.begin());
    if (a != actual.end()) {
        const std::size_t at = static_cast<std::size_t>(a - actual.begin());
        ADD_FAILURE() << "record " << at / 225 + 1 << " offset " << at % 225 << ": "
                      << int(static_cast<unsigned char>(*a)) << " instead of "
                      << int(static_cast<unsigned char>(*e));
    }
}

class EditorScenario : public ::testing::Test {
  protected:
    SimRun Run(const std::string& script, std::vector<std::string> arguments = {}) {
        arguments.insert(arguments.begin(), "/nointro");
        return RunSim(dir.path(), script, arguments);
    }
    std::string File(const std::string& name) const { return ReadBytes(dir / name); }

    TempDir dir;
};

TEST_F(EditorScenario, ANewTourOfThreeLevelsIsSavedByteForByte) {
    const std::string script =
        NewTour + "Space Right Space Up Space " + // level 1: (0,21) (1,21) (1,20)
        "n " + Params(12, 60, 45, 30) +           //
        "Left Space Up Up Space " +               // level 2: (9,21) (9,19)
        "n " + Params(255, 0, 100, 7) +           //
        "Down Space " +                           // level 3: (0,4), down from row 21
        "Enter " + Params(1, 99, 98, 97) + FileName("NEW3") +
        // Back on level 1 with the cursor at (0, 21): remove that block, save level 1 alone.
        "Space Enter " + FileName("AGAIN");
    SimRun run = Run(script);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.dump["end"], "idle");
    EXPECT_EQ(run.dump["keys_left"], 0);
    const Level one{{{0, 21}, {1, 21}, {1, 20}}, 12, 60, 45, 30};
    const Level two{{{9, 21}, {9, 19}}, 255, 0, 100, 7};
    const Level three{{{0, 4}}, 1, 99, 98, 97};
    const std::string saved = File("NEW3.qtl");
    ASSERT_EQ(saved.size(), 675u);
    ExpectSameTour(saved, Tour({one, two, three}));
    // The layout spelled out: cell (c, r) at 22 c + r, then Easy, Normal, Difficult, lines, last.
    EXPECT_EQ(saved.substr(21, 2), std::string("\1\0", 2)) << "(0,21) set, (1,0) empty";
    EXPECT_EQ(saved.substr(42, 2), std::string("\1\1", 2)) << "(1,20) and (1,21)";
    EXPECT_EQ(saved.substr(220, 5), std::string("\x3c\x2d\x1e\x0c\0", 5));
    EXPECT_EQ(saved.substr(445, 5), std::string("\0\x64\x07\xff\0", 5));
    EXPECT_EQ(saved[450 + 4], 1) << "(0,4) on level 3";
    EXPECT_EQ(saved.substr(670, 5), std::string("\x63\x62\x61\x01\x01", 5));
    ExpectSameTour(File("AGAIN.qtl"), Tour({Level{{{1, 21}, {1, 20}}, 12, 60, 45, 30}}));
}

TEST_F(EditorScenario, EnterOnLevelThreeOfALoadedSevenLevelTourWritesThreeLevels) {
    const std::vector<Level> seven = NumberedLevels(7);
    // Only a last-level byte of 1 ends a tour; the 2 on level 2 does not.
    std::string file = Tour(seven);
    file[225 + 224] = 2;
    WriteBytes(dir / "SEVEN.qtl", file);
    SimRun run = Run(LoadTour("SEVEN") + "n n Enter " + FileName("THREE"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.dump["keys_left"], 0);
    ExpectSameTour(File("THREE.qtl"), Tour({seven[0], seven[1], seven[2]}));
    EXPECT_EQ(File("SEVEN.qtl"), file) << "the loaded file is left alone";
}

TEST_F(EditorScenario, NOnLevelFiftyAndPOnLevelOneDoNothing) {
    // p on level 1 opens no dialog: the Space after it still places a block.
    SimRun first = Run(NewTour + "p Space Enter " + Params(3, 1, 2, 3) + FileName("PONE"));
    ASSERT_EQ(first.status, 0) << first.err;
    ExpectSameTour(File("PONE.qtl"), Tour({Level{{{0, 21}}, 3, 1, 2, 3}}));

    // A file of 52 records without a last one gives 50 levels; n on the 50th stays there.
    std::vector<Level> levels = NumberedLevels(52);
    WriteBytes(dir / "MANY.qtl", Tour(levels, false));
    std::string script = LoadTour("MANY");
    for (int k = 1; k < 50; ++k) {
        script += "n ";
    }
    SimRun fifty = Run(script + "n Right Space Enter " + FileName("FIFTY"));
    ASSERT_EQ(fifty.status, 0) << fifty.err;
    levels.resize(50);
    levels[49].blocks.push_back({1, 21});
    ExpectSameTour(File("FIFTY.qtl"), Tour(levels));
}

TEST_F(EditorScenario, LeavingALevelWithoutParametersForcesTheDialog) {
    const std::string script = NewTour + "n " + Params(3, 10, 20, 30) + // leaving level 1
                               "p " + Params(4, 11, 21, 31) +           // leaving level 2 back
                               "n " +                                   // level 1 is known now
                               "m " + Params(5, 12, 22, 32) +           // m asks again
                               "Enter " + FileName("FORCE");            // and level 2 is known
    SimRun run = Run(script);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.dump["keys_left"], 0);
    ExpectSameTour(File("FORCE.qtl"), Tour({Level{{}, 3, 10, 20, 30}, Level{{}, 5, 12, 22, 32}}));
}

// The cursor stays in rows 4..21 and columns 0..9, wrapping at each end. H, P, K and M have the
// codes of the arrows' second halves and move it too; N and C are no commands.
TEST_F(EditorScenario, TheCursorWrapsAndCapitalLettersActOnlyAsArrows) {
    const std::string script = NewTour + "Down Space " + // row 21 down to row 4: (0,4)
                               "Up Up Space " +          // row 4 up to 21, then 20: (0,20)
                               "Left Space " +           // column 0 left to 9: (9,20)
                               "Right Right Space " +    // column 9 right to 0, then 1: (1,20)
                               "P Space " +              // (1,21)
                               "K K Space " +            // (9,21)
                               "H H Space " +            // (9,19)
                               "M Space " +              // (0,19)
                               "N C Right Space " +      // (1,19)
                               "Enter " + Params(5, 0, 100, 50) + FileName("WRAP");
    SimRun run = Run(script);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.dump["keys_left"], 0);
    const Cells blocks = {{0, 4},  {0, 20}, {9, 20}, {1, 20}, {1, 21},
                          {9, 21}, {9, 19}, {0, 19}, {1, 19}};
    ExpectSameTour(File("WRAP.qtl"), Tour({Level{blocks, 5, 0, 100, 50}}));
}

// A board the file fills on loading replaces what was there; the boards after the file's last
// level keep what was drawn on them earlier in the run, but their parameters must be entered.
TEST_F(EditorScenario, BoardsBeyondALoadedTourKeepEarlierDrawingsButNotTheirParameters) {
    const std::vector<Level> three = NumberedLevels(3);
    WriteBytes(dir / "THREE.qtl", Tour(three));
    const std::string drawFive = NewTour + "Space n " + Params(1, 1, 1, 1) + "Right Space n " +
                                 Params(2, 2, 2, 2) + "Right Right Space n " + Params(3, 3, 3, 3) +
                                 "Right Right Right Space n " + Params(4, 4, 4, 4) +
                                 "Up Space Esc ";
    const std::string loadAndSave = LoadTour("THREE") + "n n n " + // to level 4, no dialog
                                    "n " + Params(44, 4, 5, 6) +   // leaving level 4 asks
                                    "Enter " + Params(55, 7, 8, 9) + FileName("MIXED");
    SimRun run = Run(drawFive + loadAndSave);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.dump["keys_left"], 0);
    ExpectSameTour(File("MIXED.qtl"),
                   Tour({three[0], three[1], three[2], Level{{{3, 21}}, 44, 4, 5, 6},
                         Level{{{0, 20}}, 55, 7, 8, 9}}));
}

struct ShortCase {
    const char* what;
    std::string bytes;
};

void PrintTo(const ShortCase& c, std::ostream* out) {
    *out << c.what;
}

class EditorShortFileTest : public EditorScenario,
                            public ::testing::WithParamInterface<ShortCase> {};

TEST_P(EditorShortFileTest, AFileEndingBeforeItsLastLevelStopsTheProgramWithOneLine) {
    WriteBytes(dir / "SHORT.qtl", GetParam().bytes);
    SimRun run = Run(LoadTour("SHORT") + "Space Enter " + FileName("NEVER"));
    EXPECT_NE(run.status, 0);
    EXPECT_EQ(run.dump["end"], "exit");
    EXPECT_EQ(run.dump["exit_code"], run.status);
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.err.back(), '\n');
    EXPECT_NE(run.err.find("SHORT.qtl"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("read"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "NEVER.qtl")) << "the editor never ran";
}

INSTANTIATE_TEST_SUITE_P(
    Files, EditorShortFileTest,
    ::testing::Values(ShortCase{"empty", ""},
                      ShortCase{"two_levels_none_last", Tour(NumberedLevels(2), false)},
                      ShortCase{"a_level_and_a_piece",
                                Tour(NumberedLevels(1), false) + std::string(75, '\1')}),
    [](const auto& p) { return std::string(p.param.what); });

// The settings and geometry of a run with these cell sizes, in this process, to draw what the
// run should show; the well empty, whatever an earlier test left in it, as cells are drawn
// against their neighbours.
void UseGeometry(bool small) {
    ResetMachine();
    ResetGameState();
    UseSettings(small ? Settings{.CellHeight = 15, .CellWidth = 15, .SmallMode = true}
                      : Settings{});
}

TEST_F(EditorScenario, BlocksInTheTopRowsFromAFileAreShownKeptAndSaved) {
    const Cells top = {{0, 0}, {9, 3}, {1, 2}};
    const Level loaded{{{0, 0}, {9, 3}, {1, 2}, {4, 10}}, 9, 8, 7, 6};
    WriteBytes(dir / "ROWS.qtl", Tour({loaded}));
    SimRun run = Run(LoadTour("ROWS") + "+50 shot:loaded.png +1 Space Enter " + FileName("KEPT") +
                     "c Enter " + FileName("CLEARED"));
    ASSERT_EQ(run.status, 0) << run.err;
    Level kept = loaded;
    kept.blocks.push_back({0, 21});
    ExpectSameTour(File("KEPT.qtl"), Tour({kept}));
    // c empties the board, rows 0..3 included, and keeps the numbers.
    ExpectSameTour(File("CLEARED.qtl"), Tour({Level{{}, 9, 8, 7, 6}}));

    const Picture shown = ReadShotColours(dir / "loaded.png", run.dump["palette"]);
    UseGeometry(false);
    for (auto [column, row] : top) {
        ClearDevice();
        DrawCell(15, column, row);
        const Picture block = TakePicture();
        const int x0 = geometry.FieldLeft + settings.CellWidth * column,
                  y0 = settings.CellHeight * row;
        int faults = 0;
        for (int y = y0; y <= y0 + settings.CellHeight; ++y) {
            for (int x = x0; x <= x0 + settings.CellWidth; ++x) {
                faults += PixelAt(shown, x, y) != PixelAt(block, x, y) ? 1 : 0;
            }
        }
        EXPECT_EQ(faults, 0) << "block (" << column << ", " << row << ")";
    }
}

// What the well should show: the blocks in white, the label over row 2, the cursor's frame.
Picture WellPicture(const Cells& blocks, const Cells& erased, const std::string& label,
                    std::pair<int, int> cursor) {
    ClearDevice();
    for (auto [column, row] : blocks) {
        DrawCell(15, column, row);
    }
    for (auto [column, row] : erased) {
        EraseCell(static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(row));
    }
    SetColor(11);
    SetTextStyle(SmallFont, HorizDir, settings.CellWidth / 3 + 1);
    SetTextJustify(CenterText, CenterText);
    OutTextXY(323, 2 * settings.CellHeight, label);
    const int x = geometry.FieldLeft + settings.CellWidth * cursor.first,
              y = settings.CellHeight * cursor.second;
    SetColor(12);
    Rectangle(x, y, x + settings.CellWidth, y + settings.CellHeight);
    Rectangle(x + 2, y + 2, x + settings.CellWidth - 2, y + settings.CellHeight - 2);
    return TakePicture();
}

int WellDifferences(const Picture& shot, const Picture& expected) {
    int differences = 0;
    for (int y = 0; y <= geometry.FieldHeight; ++y) {
        for (int x = geometry.FieldLeft; x <= geometry.FieldLeft + geometry.FieldWidth; ++x) {
            differences += PixelAt(shot, x, y) != PixelAt(expected, x, y) ? 1 : 0;
        }
    }
    return differences;
}

class EditorWellTest : public EditorScenario, public ::testing::WithParamInterface<bool> {};

// Moving the cursor puts back the cell it leaves, blocks placed or removed included; a new
// level shows its own board and label only.
TEST_P(EditorWellTest, TheWellShowsTheBoardItsLabelAndTheCursor) {
    const bool small = GetParam();
    const std::string script = NewTour + "Space Right Space Right Space Left Space " +
                               "Up Up Space Right +50 shot:level1.png +1 n " + Params(1, 2, 3, 4) +
                               "Down Down +50 shot:level2.png";
    SimRun run = Run(script, small ? std::vector<std::string>{"/386"} : std::vector<std::string>{});
    ASSERT_EQ(run.status, 0) << run.err;
    const Picture level1 = ReadShotColours(dir / "level1.png", run.dump["palette"]);
    const Picture level2 = ReadShotColours(dir / "level2.png", run.dump["palette"]);
    UseGeometry(small);
    // (1,21) placed and removed again: its neighbours keep a black edge towards it.
    EXPECT_EQ(WellDifferences(level1, WellPicture({{0, 21}, {1, 21}, {2, 21}, {1, 19}}, {{1, 21}},
                                                  "Level 1", {2, 19})),
              0);
    EXPECT_EQ(WellDifferences(level2, WellPicture({}, {}, "Level 2", {0, 5})), 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, EditorWellTest, ::testing::Values(false, true),
                         [](const auto& p) { return std::string(p.param ? "Small" : "Default"); });

// The key help, as the editor draws it over the right panel.
struct HelpLine {
    int y;
    const char* text;
};
const HelpLine KeyHelp[12] = {
    {150, "SPACE"}, {168, "place\\remove blocks"}, {198, "ENTER"}, {216, "save tour"},
    {246, "N\\P"},  {264, "next\\previous level"}, {294, "M"},     {312, "modify parameters"},
    {342, "C"},     {360, "clear the screen"},     {390, "ESC"},   {408, "exit"},
};

class EditorPanelTest : public EditorScenario, public ::testing::WithParamInterface<bool> {};

// While the editor runs, the help stands in light green where the points labels stood, which
// are painted over in the panel colour; on leaving, the panel is exactly as before.
TEST_P(EditorPanelTest, TheKeyHelpTakesThePlaceOfThePointsLabelsWhileEditing) {
    const bool small = GetParam();
    SimRun run =
        Run("+10 shot:menu.png " + NewTour + "+100 shot:editing.png Esc +100 shot:after.png",
            small ? std::vector<std::string>{"/386"} : std::vector<std::string>{});
    ASSERT_EQ(run.status, 0) << run.err;
    const Picture menu = ReadShotColours(dir / "menu.png", run.dump["palette"]);
    const Picture editing = ReadShotColours(dir / "editing.png", run.dump["palette"]);
    const Picture after = ReadShotColours(dir / "after.png", run.dump["palette"]);

    UseGeometry(small);
    SetColor(15);
    SetTextJustify(CenterText, CenterText);
    SetTextStyle(TriplexFont, HorizDir, 3);
    for (int i = 0; i < 4; ++i) {
        OutTextXY(geometry.PanelX, 180 + 70 * i, PointsLabels[i]);
    }
    const Picture labels = TakePicture();
    ClearDevice();
    SetTextStyle(SmallFont, HorizDir, 6);
    for (const HelpLine& line : KeyHelp) {
        OutTextXY(geometry.PanelX, line.y, line.text);
    }
    const Picture help = TakePicture();

    // The right panel: from beside the well's mouth to the outer frame.
    const int panelLeft = 330 + geometry.FieldWidth / 2;
    int helpPixels = 0, helpOffPanel = 0, wrong = 0, notRestored = 0, labelsMissing = 0;
    for (int y = 4; y < 476; ++y) {
        for (int x = panelLeft; x < 636; ++x) {
            const bool isHelp = PixelAt(help, x, y) != 0, isLabel = PixelAt(labels, x, y) != 0;
            helpPixels += isHelp ? 1 : 0;
            helpOffPanel += isHelp && PixelAt(menu, x, y) != 5 && PixelAt(menu, x, y) != 10 ? 1 : 0;
            labelsMissing += isLabel && PixelAt(menu, x, y) != 10 ? 1 : 0;
            const int expected = isHelp ? 10 : isLabel ? 5 : PixelAt(menu, x, y);
            wrong += PixelAt(editing, x, y) != expected ? 1 : 0;
            notRestored += PixelAt(after, x, y) != PixelAt(menu, x, y) ? 1 : 0;
        }
    }
    EXPECT_GT(helpPixels, 1000);
    EXPECT_EQ(labelsMissing, 0) << "the menu screen shows the points labels";
    EXPECT_EQ(helpOffPanel, 0) << "the help lies on the panel colour, clear of boxes and frames";
    EXPECT_EQ(wrong, 0) << "pixels of the panel that differ while editing";
    EXPECT_EQ(notRestored, 0) << "pixels of the panel that differ after leaving";
}

INSTANTIATE_TEST_SUITE_P(Sizes, EditorPanelTest, ::testing::Values(false, true),
                         [](const auto& p) { return std::string(p.param ? "Small" : "Default"); });

// The screenshots of tests/scenarios/editor_look.keys, for looking at the editor and a dialog.
class EditorLookTest : public EditorScenario, public ::testing::WithParamInterface<bool> {};

TEST_P(EditorLookTest, TheLookScriptTakesItsScreenshots) {
    const std::string script = ReadBytes(std::filesystem::path(QUARRI_SOURCE_DIR) / "tests" /
                                         "scenarios" / "editor_look.keys");
    SimRun run =
        Run(script, GetParam() ? std::vector<std::string>{"/386"} : std::vector<std::string>{});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_TRUE(std::filesystem::exists(dir / "editor.png"));
    ASSERT_TRUE(std::filesystem::exists(dir / "dialog-typed.png"));
    const Picture dialog = ReadShotColours(dir / "dialog.png", run.dump["palette"]);
    ASSERT_FALSE(dialog.empty());
    // The light magenta outline of the dialog box and the black input slot inside it.
    EXPECT_EQ(PixelAt(dialog, 202, 400), 13);
    EXPECT_EQ(PixelAt(dialog, 438, 400), 13);
    EXPECT_EQ(PixelAt(dialog, 320, 357), 13);
    EXPECT_EQ(PixelAt(dialog, 240, 425), 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, EditorLookTest, ::testing::Values(false, true),
                         [](const auto& p) { return std::string(p.param ? "Small" : "Default"); });

} // namespace
