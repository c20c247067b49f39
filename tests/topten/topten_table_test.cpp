// The top-ten table: its file read and written back, names entered, the list on screen, bad files.
#include "core/settings.h"
#include "core/tables.h"
#include "platform/backend/sim/key_script.h"
#include "platform/backend/sim/sim_machine.h"
#include "platform/errors.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/process.h"
#include "playfield/well.h"
#include "screen_pictures.h"
#include "test_support.h"
#include "topten/topten.h"
#include "ui/dialog_box.h"
#include "ui/screen_layout.h"
#include <gtest/gtest.h>

namespace {

struct Entry {
    std::string name;
    std::uint16_t score;
    bool operator==(const Entry&) const = default;
};
using Table = std::vector<Entry>; // place 1 first

void PrintTo(const Entry& e, std::ostream* os) {
    *os << '"' << e.name << "\" " << e.score;
}

// The file holds place 10 first.
std::string FileBytes(const Table& table, char padding = '\0') {
    std::string bytes;
    for (auto e = table.rbegin(); e != table.rend(); ++e) {
        bytes += TopTenRecordBytes(e->name, e->score, padding);
    }
    return bytes;
}

Table DefaultTable() {
    Table table;
    for (int k = 10; k >= 1; --k) {
        table.push_back({"Tavik", static_cast<std::uint16_t>(200 * k)});
    }
    return table;
}

// Names of their own, so that every move in the list shows.
Table NamedTable() {
    Table table;
    const char* names[] = {"Ann", "Bo", "Cyd", "Dee", "Eve", "Flo", "Gus", "Hal", "Ivy", "Jo"};
    for (int k = 0; k < 10; ++k) {
        table.push_back({names[k], static_cast<std::uint16_t>(2000 - 200 * k)});
    }
    return table;
}

Table TableInMemory() {
    Table table;
    for (int k = 1; k <= 10; ++k) {
        table.push_back({topTen.TopTenNames[k], topTen.TopTenScores[k]});
    }
    return table;
}

// Start-up as the program does it, up to the menu, with this table in TopTen.dat.
void StartWithTable(const std::string& fileBytes) {
    WriteBytes("TopTen.dat", fileBytes);
    StartGameScreen();
    LoadTopTen();
    DrawStatisticsBaseLine();
    topTen.TopTenChanged = false;
}

// ---- The file ----

TEST(TopTenFile, IsReadPlaceTenFirstAndWrittenBackByteForByte) {
    TempDir dir;
    // Every name length the game writes, and scores that need both bytes.
    Table table = {{"123456789", 65535},
                   {"12345678", 65280},
                   {"1234567", 4660},
                   {"123456", 1000},
                   {"12345", 256},
                   {"1234", 255},
                   {"123", 17},
                   {"12", 2},
                   {"1", 1},
                   {"", 0}};
    const std::string bytes = FileBytes(table);
    StartWithTable(bytes);
    EXPECT_EQ(TableInMemory(), table);
    SaveTopTen();
    EXPECT_EQ(ReadBytes(dir / "TopTen.dat"), bytes);
}

TEST(TopTenFile, SavingWritesZerosAfterEachNameAndKeepsWhatFollowsTheTenthRecord) {
    TempDir dir;
    const std::string tail = "records after the tenth";
    StartWithTable(FileBytes(NamedTable(), '\x7f') + tail);
    EXPECT_EQ(TableInMemory(), NamedTable()) << "the bytes after a name carry no meaning";
    SaveTopTen();
    EXPECT_EQ(ReadBytes(dir / "TopTen.dat"), FileBytes(NamedTable()) + tail);
}

// The name field has ten bytes: a length byte above 10 reads no further, and of ten characters
// the game keeps nine, also when it writes the table back.
TEST(TopTenFile, AStoredNameOfTenOrMoreCharactersKeepsNine) {
    TempDir dir;
    std::string bytes = FileBytes(DefaultTable());
    bytes.replace(0, 13, TopTenRecordBytes("ABCDEFGHIJ", 77, '\0', 10));
    bytes.replace(13, 13, TopTenRecordBytes("KLMNOPQRST", 88, '\0', 200));
    StartWithTable(bytes);
    EXPECT_EQ(topTen.TopTenNames[10], "ABCDEFGHI");
    EXPECT_EQ(topTen.TopTenNames[9], "KLMNOPQRS");
    EXPECT_EQ(topTen.TopTenScores[10], 77);
    EXPECT_EQ(topTen.TopTenScores[9], 88);
    SaveTopTen();
    const std::string saved = ReadBytes(dir / "TopTen.dat");
    EXPECT_EQ(saved.substr(0, 13), TopTenRecordBytes("ABCDEFGHI", 77));
    EXPECT_EQ(saved.substr(13, 13), TopTenRecordBytes("KLMNOPQRS", 88));
    EXPECT_EQ(saved.substr(26), bytes.substr(26));
}

// ---- Entering a score ----

struct InsertCase {
    const char* what;
    std::uint16_t score;
    int place;
};

void PrintTo(const InsertCase& c, std::ostream* os) {
    *os << c.what;
}

class InsertTest : public ::testing::TestWithParam<InsertCase> {};

// The list after the entry looks exactly as a fresh start with the new table would draw it,
// except that a new best entry is light cyan.
TEST_P(InsertTest, SlidesTheScoreIntoItsPlaceInTableAndList) {
    const InsertCase& c = GetParam();
    TempDir dir;
    Table expected = NamedTable();
    expected.insert(expected.begin() + (c.place - 1), Entry{"Zed", c.score});
    expected.pop_back();

    StartWithTable(FileBytes(expected));
    if (c.place == 1) {
        SetColor(Colors[8]);
        SetTextStyle(TriplexFont, HorizDir, 2);
        SetTextJustify(LeftText, CenterText);
        OutTextXY(10, 67, "Zed");
        SetTextJustify(RightText, CenterText);
        OutTextXY(307 - geometry.FieldWidth / 2, 67, std::to_string(c.score));
    }
    const Picture fresh = TakePicture();

    StartWithTable(FileBytes(NamedTable()));
    PlayKeys("+1 text:Zed Enter");
    EnterTopTen(c.score);
    EXPECT_EQ(TableInMemory(), expected);
    EXPECT_EQ(topTen.entriesMade, (std::vector<TopTenEntry>{{"Zed", c.score}}));
    EXPECT_TRUE(SamePicture(fresh, TakePicture()));
    EXPECT_EQ(ReadBytes(dir / "TopTen.dat"), FileBytes(expected)) << "saved the moment it is made";
}

INSTANTIATE_TEST_SUITE_P(Table, InsertTest,
                         ::testing::Values(InsertCase{"above place 1", 2001, 1},
                                           InsertCase{"far above place 1", 65535, 1},
                                           InsertCase{"equal to place 1", 2000, 2},
                                           InsertCase{"equal to place 4", 1400, 5},
                                           InsertCase{"between 5 and 6", 1100, 6},
                                           InsertCase{"equal to place 9", 400, 10},
                                           InsertCase{"just above place 10", 201, 10}));

struct NameCase {
    const char* what;
    std::string keys; // typed once the dialog is open
    std::string name;
};

void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.what;
}

class NameEntryTest : public ::testing::TestWithParam<NameCase> {};

// The name shown just before the closing Enter, against the panel drawn afresh with it.
TEST_P(NameEntryTest, TakesEveryCodeButEnterBackspaceAndExtendedKeysAsACharacter) {
    const NameCase& c = GetParam();
    TempDir dir;
    StartWithTable(FileBytes(DefaultTable()));
    OpenDialogBox("You're in the TOP TEN", "Enter Your Name");
    SetTextStyle(SmallFont, HorizDir, 6);
    SetColor(11);
    OutTextXY(320, 423, c.name);
    const Picture shown = TakePicture();

    StartWithTable(FileBytes(DefaultTable()));
    PlayKeys("+1 " + c.keys + " +1 dump:shown +1 Enter");
    EnterTopTen(300);
    EXPECT_EQ(topTen.TopTenNames[10], c.name);
    EXPECT_EQ(topTen.TopTenScores[10], 300);
    EXPECT_TRUE(SamePicture(shown, Snapshots()["shown"]));
    EXPECT_EQ(SimKeysLeft(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NameEntryTest,
    ::testing::Values(
        NameCase{"a plain name", "text:Ann", "Ann"},
        NameCase{"Enter on an empty name", "Enter Enter text:B", "B"},
        NameCase{"Backspace", "Backspace text:Cd Backspace text:e", "Ce"},
        NameCase{"a tenth character", "text:abcdefghijk", "abcdefghi"},
        NameCase{"control codes and high bytes", "Esc Tab code:200 Space", "\x1b\t\xc8 "},
        NameCase{"arrows, PgDn and F1 type nothing", "Up text:a PgDn Left F1 text:b", "ab"},
        NameCase{"Backspace after an arrow", "text:abc Right Backspace", "ab"},
        NameCase{"an arrow on an empty name", "Up Enter text:z", "z"},
        NameCase{"digits and letters", "text:R2D2", "R2D2"}));

// Each entry of a run is kept as typed, so that each can be given the run's replay, even one that a
// later entry of the same run pushed out of the table.
TEST(NameEntry, EveryEntryOfTheRunIsKeptInOrder) {
    TempDir dir;
    StartWithTable(FileBytes(DefaultTable()));
    PlayKeys("+1 text:a/b Enter +1 text:Cd Enter");
    EnterTopTen(250);
    EnterTopTen(2100);
    EXPECT_EQ(topTen.entriesMade, (std::vector<TopTenEntry>{{"a/b", 250}, {"Cd", 2100}}));
}

TEST(NameEntry, TheKeysWaitingWhenTheDialogOpensAreThrownAway) {
    TempDir dir;
    StartWithTable(FileBytes(DefaultTable()));
    PlayKeys("x PgDn y Up +1 text:z Enter");
    EnterTopTen(300);
    EXPECT_EQ(topTen.TopTenNames[10], "z");
}

// ---- Whole runs of the program ----

// Start-up refuses a table it cannot read whole; the file is left for the player to mend.
struct DamagedCase {
    const char* what;
    std::string bytes;
    bool folder;
    int status;
};

void PrintTo(const DamagedCase& c, std::ostream* os) {
    *os << c.what;
}

class DamagedTopTenTest : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedTopTenTest, StopsTheProgramWithOneLineNamingTheFile) {
    const DamagedCase& c = GetParam();
    TempDir dir;
    if (c.folder) {
        std::filesystem::create_directory(dir / "TopTen.dat");
    } else {
        WriteBytes(dir / "TopTen.dat", c.bytes);
    }
    SimRun run = RunSim(dir.path(), "+50 Up Enter +100 x", {"/nointro"});
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.dump["end"], "exit");
    EXPECT_EQ(run.dump["keys_left"], 3) << "no key was read";
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find("TopTen.dat"), std::string::npos) << run.err;
    if (!c.folder) {
        EXPECT_EQ(ReadBytes(dir / "TopTen.dat"), c.bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DamagedTopTenTest,
    ::testing::Values(DamagedCase{"empty", "", false, ReadError},
                      DamagedCase{"one record", TopTenRecordBytes("Tavik", 200), false, ReadError},
                      DamagedCase{"a byte short", FileBytes(DefaultTable()).substr(0, 129), false,
                                  ReadError},
                      DamagedCase{"a folder of that name", "", true, AccessDenied}));

TEST(TopTenRun, WithoutAnEntryTheFileIsNotWritten) {
    TempDir dir;
    // Were the table written back, the bytes after the names would turn to zeros.
    const std::string bytes = FileBytes(NamedTable(), '\x55') + "tail";
    WriteBytes(dir / "TopTen.dat", bytes);
    SimRun run =
        RunSim(dir.path(), "+50 Down Enter +50 Enter +200 q +400 Up Enter +100 x", {"/nointro"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.dump["difficulty"], 1) << "an unlimited game was played";
    EXPECT_EQ(run.dump["top_ten_changed"], 0);
    EXPECT_EQ(ReadBytes(dir / "TopTen.dat"), bytes);
}

// An unlimited game at Easy with upright I pieces only: one in each column from 0 to 9. The
// first nine earn a point each (they lie low in the well), the tenth completes four rows.
std::string TenColumnsThenQuit() {
    std::string keys = "+50 Down Enter +50 Enter\n";
    for (int column = 0; column <= 9; ++column) {
        keys += "+200";
        for (int c = 4; c != column; c += column < 4 ? -1 : 1) {
            keys += column < 4 ? " Left" : " Right";
        }
        keys += " PgDn\n";
    }
    return keys + "+200 q\n";
}

// The left panel from the heading down to the last line of the list.
std::vector<std::uint8_t> ListArea(const std::vector<std::uint8_t>& shot) {
    std::vector<std::uint8_t> area;
    if (shot.empty()) {
        return area; // not read, which has failed the test already
    }
    for (int y = 50; y <= 330; ++y) {
        for (int x = 0; x <= 212; ++x) {
            for (int k = 0; k < 3; ++k) {
                area.push_back(shot[static_cast<std::size_t>((y * ScreenWidth + x) * 3 + k)]);
            }
        }
    }
    return area;
}

TEST(TopTenRun, AnEntryIsSavedAtExitAndShownWhenTheProgramStartsAgain) {
    TempDir dir;
    SimRun first = RunSim(dir.path(),
                          TenColumnsThenQuit() +
                              "+400 text:Winner Enter +50 shot:entered.png +50 Up Enter +100 x\n",
                          {"/nointro", "/only", "1"});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.dump["end"], "exit");
    EXPECT_EQ(first.dump["top_ten_changed"], 1);
    Table expected = DefaultTable();
    expected.insert(expected.begin() + 8, Entry{"Winner", 509});
    expected.pop_back();
    EXPECT_EQ(ReadBytes(dir / "TopTen.dat"), FileBytes(expected));

    SimRun second = RunSim(dir.path(), "", {"/nointro"}, {"--screenshot", "start.png"});
    EXPECT_EQ(second.dump["end"], "idle");
    ASSERT_EQ(second.dump["top_ten"].size(), 10u);
    for (std::size_t k = 0; k < 10; ++k) {
        EXPECT_EQ(second.dump["top_ten"][k]["name"], expected[k].name) << "place " << k + 1;
        EXPECT_EQ(second.dump["top_ten"][k]["score"], expected[k].score) << "place " << k + 1;
    }
    EXPECT_TRUE(ListArea(ReadShotRgb(dir / "entered.png")) ==
                ListArea(ReadShotRgb(dir / "start.png")))
        << "the list drawn at start-up is the list the entry left";
}

// The keys still waiting as the game ends and the extended keys typed in the box put nothing in
// the name, and Backspace after an arrow takes the last letter.
TEST(TopTenRun, OnlyTheCharactersTypedInTheBoxMakeTheName) {
    TempDir dir;
    WriteBytes(dir / "TopTen.dat", TopTenOfZeros());
    const SimRun run = RunSim(dir.path(), NameAfterWaitingKeysScript(), {"/nointro"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.dump["keys_left"], 0);
    EXPECT_EQ(ReadBytes(dir / "TopTen.dat"),
              TopTenOfZeros().substr(0, 9 * sizeof(TopTenRecord)) + TopTenRecordBytes("ac", 1));
}

// The table is on disk before the credits begin, so a run cut off during them keeps the entry.
TEST(TopTenRun, TheTableIsWrittenBeforeTheCredits) {
    TempDir dir;
    const std::string script = TenColumnsThenQuit() + "+400 text:Early Enter +50 Up Enter\n";
    const double exitAt = static_cast<double>(ParseKeyScript(script).back().dueMs) / 1000.0;
    SimRun run = RunSim(dir.path(), script, {"/nointro", "/only", "1"},
                        {"--max-time", std::to_string(exitAt + 5)});
    EXPECT_EQ(run.dump["end"], "max-time");
    Table expected = DefaultTable();
    expected.insert(expected.begin() + 8, Entry{"Early", 509});
    expected.pop_back();
    EXPECT_EQ(ReadBytes(dir / "TopTen.dat"), FileBytes(expected));
}

} // namespace
