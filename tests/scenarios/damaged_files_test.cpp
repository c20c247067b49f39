// Damaged, missing and unwritable files: one clear line, a non-zero status, nothing changed.
#include "test_support.h"
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Exactly one line on standard error, naming the file.
void ExpectOneLineNaming(const SimRun& run, const std::string& file) {
    // The name may stand anywhere in the message, so a path in front of it passes too.
    EXPECT_NE(run.err.find(file), std::string::npos) << run.err;
    // Counts line ends, not lines: silence or a message without its newline gives 0 and fails, as
    // does a second line, which gives 2.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

class ShortTopTen : public ::testing::TestWithParam<int> {};

// The parameter is the number of bytes kept from the default table. The keys choose "Exit" in the
// main menu, which alone would end with status 0, so 100 shows that the short table stopped the
// run.
TEST_P(ShortTopTen, StopsAtStartWithAReadErrorAndLeavesTheFile) {
    TempDir dir;
    const std::string bytes = DefaultTopTenBytes().substr(0, static_cast<std::size_t>(GetParam()));
    WriteBytes(dir / "TopTen.dat", bytes);
    SimRun run = RunSim(dir.path(), "+10 Up Enter", {"/nointro"});
    EXPECT_EQ(run.status, 100);
    ExpectOneLineNaming(run, "TopTen.dat");
    EXPECT_EQ(run.dump["end"], "exit");
    EXPECT_EQ(ReadBytes(dir / "TopTen.dat"), bytes);
}

// Range leaves out its upper end, so the lengths run from 0, an empty file, to 129, one byte short
// of ten records of 13 bytes.
INSTANTIATE_TEST_SUITE_P(EveryLengthBelowTenRecords, ShortTopTen, ::testing::Range(0, 130));

// A record is 13 bytes: a length byte, ten name bytes and two more. The file holds place 10 first,
// so the record at byte 0 appears as top_ten[9] and the one at byte 13 as top_ten[8].
TEST(DamagedTopTen, OverlongNamesAndOddBytesAreReadWithoutHarm) {
    TempDir dir;
    std::string bytes = DefaultTopTenBytes();
    bytes[0] = static_cast<char>(255); // a name length past the name field
    bytes.replace(1, 10, "ABCDEFGHIJ");
    // A length of 10 fits the ten name bytes, yet the checks below expect nine characters from
    // this record as well.
    bytes[13] = 10;
    // The explicit size 10 keeps the zero byte in the middle; built from the bare literal, the
    // string would end there, after two bytes.
    bytes.replace(14, 10, std::string("\x01\xFF\x00\x7F\x80zzzzz", 10));
    bytes += "trailing bytes stay";
    WriteBytes(dir / "TopTen.dat", bytes);
    SimRun run = RunSim(dir.path(), "+10 Up Enter", {"/nointro"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.dump["top_ten"][9]["name"], "ABCDEFGHI");
    // The nine bytes kept are 01 FF 00 7F 80 and four z; FF and 80 take two bytes each, so 7 + 4 =
    // 11.
    EXPECT_EQ(run.dump["top_ten"][8]["name"].get<std::string>().size(), 11u)
        << "nine bytes, two of them above 127 and so two bytes long in UTF-8";
    EXPECT_EQ(ReadBytes(dir / "TopTen.dat"), bytes) << "without an entry the file is untouched";
}

// Main menu "Many Levels", "Load Tour", the typed name, then "Easy".
const char* const LoadTourAndPlay = "+10 Enter +20 Down Enter +20 text:tour Enter +20 Enter +50 q";

TEST(DamagedTour, AFileShorterThanItsFirstLevelStopsWithAReadError) {
    TempDir dir;
    // One byte less than the 225-byte single-level tour that main_menu_test.cpp loads.
    const std::string bytes(224, '\0');
    WriteBytes(dir / "tour.qtl", bytes);
    SimRun run = RunSim(dir.path(), LoadTourAndPlay, {"/nointro"});
    EXPECT_EQ(run.status, 100);
    ExpectOneLineNaming(run, "tour.qtl");
    EXPECT_EQ(ReadBytes(dir / "tour.qtl"), bytes);
}

// Level 1 of this tour is four rows of blocks with a gap in column 4, where the upright I of
// "/only 1" drops for four rows at once and the goal; the file ends there, without its last
// level mark, so level 2 cannot be read.
TEST(DamagedTour, TheScoreOfAWonLevelIsOfferedBeforeTheReadErrorEndsTheProgram) {
    TempDir dir;
    std::vector<std::pair<int, int>> blocks;
    for (int row = 18; row <= 21; ++row) {
        for (int column = 0; column <= 9; ++column) {
            if (column != 4) {
                blocks.push_back({column, row});
            }
        }
    }
    WriteBytes(dir / "tour.qtl", TourRecordBytes(blocks, 1, 90, 90, 90, 1, 0));
    const SimRun run = RunSim(dir.path(),
                              "+10 Enter +20 Down Enter +20 text:tour Enter +20 Enter +50 PgDn "
                              "+600 text:ZED Enter",
                              {"/nointro", "/only", "1"});
    EXPECT_EQ(run.status, 100);
    ExpectOneLineNaming(run, "tour.qtl");
    // 500 for the four rows: between 600 and 400, at place 9.
    EXPECT_EQ(run.dump["top_ten"][8]["name"], "ZED");
    EXPECT_EQ(run.dump["top_ten"][8]["score"], 500);
    // Place 9 is the second record in the file, hence offset 13: the length byte 3, then the name.
    EXPECT_EQ(ReadBytes(dir / "TopTen.dat").substr(13, 4), std::string("\x03ZED", 4))
        << "the table is saved before the error is reported";
}

TEST(DamagedTour, AMissingFileOrAFolderIsNotFoundAndAskedAgain) {
    for (bool folder : {false, true}) {
        TempDir dir;
        if (folder) {
            fs::create_directory(dir / "tour.qtl");
        }
        // The extra keys leave the dialog that asks again and then choose "Exit" in the main menu.
        // The std::string is needed because a pointer and a literal cannot be joined with +.
        SimRun run = RunSim(dir.path(), std::string(LoadTourAndPlay) + " +20 Esc +20 Up Enter",
                            {"/nointro"}, {"--max-time", "200"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(run.err.empty()) << run.err;
        EXPECT_EQ(run.dump["tour_level"], 0) << "no level was played";
    }
}

// Runs quarri-sim as an ordinary user, for whom permissions hold, with keys.txt if there is one.
SimRun RunSimAsNobody(const fs::path& dir, const std::vector<std::string>& gameArguments) {
    // Root passes permission checks whatever the mode says, so the program runs under user and
    // group 65534. Clearing the supplementary groups keeps it from holding on to rights through a
    // group of root's.
    std::vector<std::string> argv = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534",
                                     "--clear-groups", QUARRI_SIM_PATH};
    if (fs::exists(dir / "keys.txt")) {
        argv.insert(argv.end(), {"--keys", "keys.txt"});
    }
    // Options for the simulator must come before the "--" and the game's own arguments after it,
    // which is why --keys is added first.
    argv.push_back("--");
    argv.insert(argv.end(), gameArguments.begin(), gameArguments.end());
    return RunCommand(dir, argv);
}

// Only root can switch to another user this way; elsewhere the tests that need it are skipped, not
// failed.
bool CanRunAsNobody() {
    return geteuid() == 0 && fs::exists("/usr/bin/setpriv");
}

TEST(Unwritable, AReadOnlyFolderStopsTheStartWithAClearMessage) {
    if (!CanRunAsNobody()) {
        GTEST_SKIP() << "needs root to run the program as another user";
    }
    TempDir dir;
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
    // Both output files are made in advance, since user 65534 could not create them in this
    // folder.
    WriteBytes(dir / "stdout.txt", "");
    WriteBytes(dir / "stderr.txt", "");
    // With the remove option only this bit is cleared; without an option the call would replace
    // the whole mode by owner_write.
    fs::permissions(dir.path(), fs::perms::owner_write, fs::perm_options::remove);
    SimRun run = RunSimAsNobody(dir.path(), {"/nointro"});
    fs::permissions(dir.path(), fs::perms::owner_write, fs::perm_options::add);
    // Denied access gives 5, unlike the 100 of a file that is too short.
    EXPECT_EQ(run.status, 5);
    ExpectOneLineNaming(run, "TopTen.dat");
    EXPECT_FALSE(fs::exists(dir / "TopTen.dat"));
}

TEST(Unwritable, AnUnreadableTopTenStopsWithAccessDeniedAndStaysAsItWas) {
    if (!CanRunAsNobody()) {
        GTEST_SKIP() << "needs root to run the program as another user";
    }
    TempDir dir;
    // The folder is open to everyone, so the refusal can come only from the mode of the file,
    // which lets nobody but its owner, root, read it.
    fs::permissions(dir.path(), fs::perms::all);
    WriteBytes(dir / "TopTen.dat", DefaultTopTenBytes());
    fs::permissions(dir / "TopTen.dat", fs::perms::owner_read | fs::perms::owner_write);
    SimRun run = RunSimAsNobody(dir.path(), {"/nointro"});
    EXPECT_EQ(run.status, 5);
    ExpectOneLineNaming(run, "TopTen.dat");
    EXPECT_EQ(ReadBytes(dir / "TopTen.dat"), DefaultTopTenBytes());
}

// One combination of folder rights, file owner and file mode, with the outcome expected from it.
// In the table below a save goes with status 0 and a refusal with 5.
struct OwnerCase {
    const char* what;
    bool folderWritable;
    bool fileOurs; // TopTen.dat belongs to the player, not to root
    fs::perms fileMode;
    int status;
    bool saved;
};

// GoogleTest finds this by argument type and prints the description in place of the raw bytes of
// the struct.
void PrintTo(const OwnerCase& c, std::ostream* out) {
    *out << c.what;
}

class TableOwnerTest : public ::testing::TestWithParam<OwnerCase> {};

// Plays a game that earns a table entry as user 65534, then compares bytes, owner and mode with
// those from before the run. The files are set up as root, and the folder gets its final rights
// last.
TEST_P(TableOwnerTest, IsSavedOnlyWhereThePlayerMayWriteItAndKeepsItsOwner) {
    if (!CanRunAsNobody()) {
        GTEST_SKIP() << "needs root to run the program as another user";
    }
    const OwnerCase& c = GetParam();
    TempDir dir;
    // The tail lies past the ten records, from byte 130 on, and a save has to carry it over.
    const std::string before = TopTenOfZeros() + "kept tail";
    WriteBytes(dir / "TopTen.dat", before);
    // RunSimAsNobody passes --keys only if this file exists. The last key ends the credits.
    WriteBytes(dir / "keys.txt", EntryThenExitScript() + " +300 x");
    WriteBytes(dir / "stdout.txt", "");
    WriteBytes(dir / "stderr.txt", "");
    // The player must own these two to write to them, as root created them.
    for (const char* name : {"stdout.txt", "stderr.txt"}) {
        ASSERT_EQ(chown((dir / name).c_str(), 65534, 65534), 0);
    }
    if (c.fileOurs) {
        ASSERT_EQ(chown((dir / "TopTen.dat").c_str(), 65534, 65534), 0);
    }
    fs::permissions(dir / "TopTen.dat", c.fileMode);
    fs::permissions(dir.path(), c.folderWritable
                                    ? fs::perms::all
                                    : fs::perms::owner_all | fs::perms::group_read |
                                          fs::perms::group_exec | fs::perms::others_read |
                                          fs::perms::others_exec);
    // Taken after the chown and the mode change, so the comparison at the end is with the state
    // the program found.
    struct stat owner;
    ASSERT_EQ(stat((dir / "TopTen.dat").c_str(), &owner), 0);
    const SimRun run = RunSimAsNobody(dir.path(), {"/nointro"});
    fs::permissions(dir.path(), fs::perms::all);
    EXPECT_EQ(run.status, c.status) << run.err;
    const std::string after = ReadBytes(dir / "TopTen.dat");
    if (c.saved) {
        // Place 1 is the last record, at 9 * 13 = 117.
        EXPECT_EQ(after.substr(117, 4), std::string("\x03ZED", 4));
        EXPECT_EQ(after.substr(130), "kept tail");
    } else {
        EXPECT_EQ(after, before);
        ExpectOneLineNaming(run, "TopTen.dat");
    }
    struct stat now;
    ASSERT_EQ(stat((dir / "TopTen.dat").c_str(), &now), 0);
    EXPECT_EQ(now.st_uid, owner.st_uid);
    EXPECT_EQ(now.st_gid, owner.st_gid);
    // st_mode holds the file type as well as the permission bits, so neither may change.
    EXPECT_EQ(now.st_mode, owner.st_mode);
}

// Others may read in both modes, so the table can be loaded in every case and only writing to it
// differs.
constexpr fs::perms ReadWrite =
    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
constexpr fs::perms ReadOnly =
    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;

// In the second case no file can be created or renamed in the folder, so the save has to write
// into the existing one. In the third the folder would let the player replace root's file, and the
// save must still be refused.
INSTANTIATE_TEST_SUITE_P(
    Table, TableOwnerTest,
    ::testing::Values(OwnerCase{"the player's, in a folder of the player's", true, true, ReadWrite,
                                0, true},
                      OwnerCase{"the player's, in a folder that cannot be written", false, true,
                                ReadWrite, 0, true},
                      OwnerCase{"another user's", true, false, ReadWrite, 5, false},
                      OwnerCase{"read-only", true, true, ReadOnly, 5, false}));

} // namespace
