// The tour dialogs: a tour file asked for until one opens, and an editor level's parameters.
#include "platform/backend/sim/sim_machine.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "screen_pictures.h"
#include "test_support.h"
#include "tour/dialogs.h"
#include "tour/editor_levels.h"
#include "tour/tour_file.h"
#include "ui/screen_layout.h"
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// The game screen around an empty well, as the main menu leaves it.
void StartScreen() {
    StartGameScreen();
    DrawStatisticsBaseLine();
}

// Each prompt takes only Enter on a number in its range; what is refused stays typed, so the
// script mends it with Backspace. Snapshots show the panel as each prompt begins.
TEST(LevelParamsDialog, AsksForTheLinesAndTheThreeDelaysWithinTheirRanges) {
    const std::string lines = "for level 12 ? [1-255]";
    const std::string delays = "for level 12 ? [0-100]";
    const Picture linesPanel = DialogPicture("Min. number of lines", lines, "", 0);
    const Picture easyPanel = DialogPicture("Easy Rallenty", delays, "", 0);
    const Picture normalPanel = DialogPicture("Normal Rallenty", delays, "", 0);
    const Picture difficultPanel = DialogPicture("Difficult Rallenty", delays, "", 0);
    const Picture refused = DialogPicture("Min. number of lines", lines, "256", 11);
    StartScreen();
    const Picture before = TakePicture();
    // Defined starts at 0 and the four numbers at 99, values that differ from all the results
    // expected below, so a field the dialog failed to write shows up as a mismatch.
    editor.EditorParams[12] = EditorLevelParams{0, 99, 99, 99, 99};
    // Refused for the lines are an empty slot, 0, 000 and 256; Backspace then turns 256 into 25,
    // and 5 makes it 255, the upper limit. For Easy, an empty slot and 101 are refused, and one
    // Backspace leaves 10. The last two prompts take 000 and 007 at the first Enter.
    PlayKeys("+1 dump:lines +1 Enter 0 Enter Backspace 0 0 0 Enter Backspace Backspace Backspace "
             "2 5 6 Enter +1 dump:refused +1 Backspace 5 Enter "
             "+1 dump:easy +1 Enter 1 0 1 Enter Backspace Enter "
             "+1 dump:normal +1 0 0 0 Enter "
             "+1 dump:difficult +1 0 0 7 Enter");
    LevelParamsDialog(12);
    EXPECT_EQ(editor.EditorParams[12].Defined, 1);
    EXPECT_EQ(editor.EditorParams[12].MinLines, 255);
    EXPECT_EQ(editor.EditorParams[12].Easy, 10);
    EXPECT_EQ(editor.EditorParams[12].Normal, 0) << "three zeros are a delay of 0";
    EXPECT_EQ(editor.EditorParams[12].Difficult, 7) << "leading zeros are allowed";
    // An answer taken too early would hand the following keys to the wrong prompt, so an empty key
    // queue confirms that the script and the prompts stayed in step.
    EXPECT_EQ(SimKeysLeft(), 0u);
    EXPECT_TRUE(SameArea(linesPanel, Snapshots()["lines"], DialogArea));
    EXPECT_TRUE(SameArea(refused, Snapshots()["refused"], DialogArea))
        << "a refused Enter shows nothing new";
    EXPECT_TRUE(SameArea(easyPanel, Snapshots()["easy"], DialogArea));
    EXPECT_TRUE(SameArea(normalPanel, Snapshots()["normal"], DialogArea));
    EXPECT_TRUE(SameArea(difficultPanel, Snapshots()["difficult"], DialogArea));
    // The whole screen is compared here, not just the dialog's area: closing the dialog must put
    // back what it covered.
    EXPECT_TRUE(SamePicture(before, TakePicture()));
}

// ---- The load dialog ----

struct LoadCase {
    const char* what;
    std::string keys;
    // A name ending in a slash stands for a folder to create.
    std::vector<std::string> files; // tour files present
    std::string fileName;           // TourFileName afterwards; it was "DefaultTour"
    // The result expected from LoadTourDialog: 1 when Esc ended it, 0 when a tour opened.
    int cancelled;
};

// GoogleTest finds this through the namespace of LoadCase and prints the description for a failing
// case instead of the raw bytes of the struct.
void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.what;
}

class LoadTourDialogTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadTourDialogTest, EndsWithATourThatOpensOrWithEsc) {
    const LoadCase& c = GetParam();
    TempDir dir;
    for (const std::string& file : c.files) {
        // back() needs a non-empty name. The slash is cut off, so "dir.qtl/" becomes a folder
        // called dir.qtl, which matches what the dialog looks for when "dir" is typed.
        if (file.back() == '/') {
            std::filesystem::create_directory(dir / file.substr(0, file.size() - 1));
        } else {
            // The size of one level record. Its bytes are all zero, so no level is marked as the
            // last, yet the dialog accepts the file: opening it is enough here.
            WriteBytes(dir / file, std::string(225, '\0'));
        }
    }
    StartScreen();
    const Picture before = TakePicture();
    // A known starting name tells apart an Esc before any attempt, which keeps it, from an Esc
    // after a failed attempt, which leaves the failed name behind.
    tour.TourFileName = "DefaultTour";
    PlayKeys(c.keys);
    EXPECT_EQ(LoadTourDialog(), c.cancelled);
    EXPECT_EQ(tour.TourFileName, c.fileName);
    EXPECT_EQ(SimKeysLeft(), 0u) << "the dialog ended early";
    EXPECT_TRUE(SamePicture(before, TakePicture()));
}

// The key after "file not found" is swallowed, so x then "mine" gives mine.qtl, not xmine.qtl. An
// arrow arrives as two codes, a zero and a scan code: for Up the zero dismisses the message and
// the second code, the letter H, lands in the slot, so "ok" becomes Hok.qtl.
INSTANTIATE_TEST_SUITE_P(
    Table, LoadTourDialogTest,
    ::testing::Values(
        LoadCase{"a tour that opens", "text:mine Enter", {"mine.qtl"}, "mine.qtl", 0},
        LoadCase{"the name as typed, in any letter case",
                 "text:MINE Enter",
                 {"mine.qtl"},
                 "MINE.qtl",
                 0},
        LoadCase{"file not found takes one key",
                 "text:gone Enter x text:mine Enter",
                 {"mine.qtl"},
                 "mine.qtl",
                 0},
        LoadCase{"an arrow's scan code is typed after file not found",
                 "text:gone Enter Up text:ok Enter",
                 {"Hok.qtl"},
                 "Hok.qtl",
                 0},
        LoadCase{"a folder is not a tour",
                 "text:dir Enter x text:mine Enter",
                 {"dir.qtl/", "mine.qtl"},
                 "mine.qtl",
                 0},
        LoadCase{"Esc without a name tried", "Esc", {}, "DefaultTour", 1},
        LoadCase{"Esc with text", "text:mine Esc", {"mine.qtl"}, "DefaultTour", 1},
        LoadCase{
            "Esc after a name was tried", "text:gone Enter x text:ab Esc", {}, "gone.qtl", 1}));

TEST(LoadTourDialog, ShowsFileNotFoundInTheSlotUntilAKeyIsPressed) {
    TempDir dir;
    WriteBytes(dir / "ok.qtl", std::string(225, '\0'));
    const Picture message =
        DialogPicture("Enter file name", "without any extension", "file not found", 12);
    const Picture fresh = DialogPicture("Enter file name", "without any extension", "", 0);
    StartScreen();
    // The first snapshot is taken while the message waits, the second after x has dismissed it.
    PlayKeys("text:nothere Enter +1 dump:message +1 x +1 dump:again +1 text:ok Enter");
    LoadTourDialog();
    EXPECT_TRUE(SameArea(message, Snapshots()["message"], DialogArea));
    EXPECT_TRUE(SameArea(fresh, Snapshots()["again"], DialogArea))
        << "the message is erased and the slot is empty again";
    // Had x also been typed into the slot, the name tried would have been xok.qtl, which does not
    // exist.
    EXPECT_EQ(tour.TourFileName, "ok.qtl");
}

} // namespace
