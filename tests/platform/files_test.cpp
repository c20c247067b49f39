// Record files and the file search: their operations, letter case, and every failure's error.
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/random.h"
#include "test_support.h"
#include <filesystem>
#include <gtest/gtest.h>

namespace {

TEST(RecordFile, WritesSeeksAndReadsRecords) {
    TempDir dir;
    RecordFile file;
    file.Create("levels.qtl", 3);
    file.Write("abc");
    file.Write("def");
    file.Write("ghi");
    file.Close();
    EXPECT_EQ(ReadBytes(dir / "levels.qtl"), "abcdefghi");

    file.Open("levels.qtl", 3);
    char record[3];
    file.Seek(2);
    file.Read(record);
    EXPECT_EQ(std::string(record, 3), "ghi");
    file.Seek(1);
    file.Write("XYZ");
    file.Seek(0);
    file.Read(record);
    EXPECT_EQ(std::string(record, 3), "abc");
    file.Close();
    EXPECT_EQ(ReadBytes(dir / "levels.qtl"), "abcXYZghi") << "opening never shortens a file";
}

TEST(RecordFile, CreateEmptiesAnExistingFile) {
    TempDir dir;
    WriteBytes(dir / "a.dat", "0123456789");
    RecordFile file;
    file.Create("a.dat", 2);
    file.Write("zz");
    file.Close();
    EXPECT_EQ(ReadBytes(dir / "a.dat"), "zz");
}

TEST(RecordFile, NamesMatchInAnyLetterCase) {
    TempDir dir;
    WriteBytes(dir / "topten.dat", "abcd");
    EXPECT_TRUE(FindFile("TopTen.dat"));
    EXPECT_TRUE(FindFile("TOPTEN.DAT"));
    EXPECT_FALSE(FindFile("topten.da"));
    RecordFile file;
    file.Open("TopTen.dat", 2);
    file.Seek(1);
    file.Write("XY");
    file.Close();
    EXPECT_EQ(ReadBytes(dir / "topten.dat"), "abXY");
    EXPECT_FALSE(std::filesystem::exists(dir / "TopTen.dat"));
}

int ErrorCode(const std::function<void()>& operation, std::string* file = nullptr) {
    try {
        operation();
    } catch (const RunTimeError& e) {
        if (file != nullptr) {
            *file = e.file;
        }
        return e.code;
    }
    return 0;
}

TEST(RecordFile, EveryFailureIsARunTimeErrorNamingTheFile) {
    TempDir dir;
    WriteBytes(dir / "short.dat", "12345");
    std::filesystem::create_directory(dir / "folder.qtl");
    RecordFile file;
    char record[4];
    std::string name;

    EXPECT_EQ(ErrorCode([&] { file.Open("missing.qtl", 4); }, &name), FileNotFound);
    EXPECT_EQ(name, "missing.qtl");
    EXPECT_EQ(ErrorCode([&] { file.Open("folder.qtl", 4); }), AccessDenied);
    EXPECT_EQ(ErrorCode([&] { file.Create("folder.qtl", 4); }), AccessDenied);
    EXPECT_EQ(ErrorCode([&] { file.Create("no/such/dir.qtl", 4); }), FileNotFound);

    file.Open("short.dat", 4);
    EXPECT_EQ(ErrorCode([&] { file.Read(record); }), 0);
    EXPECT_EQ(ErrorCode([&] { file.Read(record); }, &name), ReadError) << "a record cut short";
    EXPECT_EQ(name, "short.dat");
    file.Close();
    EXPECT_EQ(ErrorCode([&] { file.Read(record); }), FileNotOpen);
    EXPECT_EQ(ErrorCode([&] { file.Seek(-1); }), FileNotOpen);
    EXPECT_EQ(ReadBytes(dir / "short.dat"), "12345") << "a failed read leaves the file alone";
}

TEST(RecordFile, TryOpenReportsWithoutThrowing) {
    TempDir dir;
    RecordFile file;
    EXPECT_FALSE(file.TryOpen("nothing.qtl", 225));
    WriteBytes(dir / "TOUR.QTL", std::string(225, '\0'));
    EXPECT_TRUE(file.TryOpen("tour.qtl", 225));
}

TEST(RecordFile, AReadOnlyFileCanStillBeRead) {
    TempDir dir;
    WriteBytes(dir / "ro.dat", "ab");
    std::filesystem::permissions(dir / "ro.dat", std::filesystem::perms::owner_read);
    RecordFile file;
    file.Open("ro.dat", 2);
    char record[2];
    file.Read(record);
    EXPECT_EQ(std::string(record, 2), "ab");
}

TEST(ReplaceFileContents, ReplacesWholeKeepingPermissionsAndLetterCase) {
    TempDir dir;
    WriteBytes(dir / "topten.dat", "old contents");
    std::filesystem::permissions(dir / "topten.dat", std::filesystem::perms::owner_read |
                                                         std::filesystem::perms::owner_write |
                                                         std::filesystem::perms::group_read);
    ReplaceFileContents("TopTen.dat", "new");
    EXPECT_EQ(ReadBytes(dir / "topten.dat"), "new");
    EXPECT_FALSE(std::filesystem::exists(dir / "TopTen.dat"));
    EXPECT_EQ(std::filesystem::status(dir / "topten.dat").permissions() &
                  std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile("TOPTEN.DAT", bytes));
    EXPECT_EQ(bytes, "new");
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        ++entries;
    }
    EXPECT_EQ(entries, 1) << "no temporary file is left behind";
}

TEST(ReplaceFileContents, AFailureLeavesTheOldFileWhole) {
    TempDir dir;
    std::filesystem::create_directory(dir / "taken.dat");
    WriteBytes(dir / "taken.dat" / "inside", "x");
    EXPECT_THROW(ReplaceFileContents("taken.dat", "new"), RunTimeError);
    EXPECT_EQ(ReadBytes(dir / "taken.dat" / "inside"), "x");
    std::string bytes = "stale";
    EXPECT_FALSE(ReadWholeFile("missing.dat", bytes));
    EXPECT_TRUE(bytes.empty());
}

TEST(Random, StaysInRangeAndZeroForZero) {
    SetRandomSeed(12345);
    std::vector<int> seen(7, 0);
    for (int i = 0; i < 7000; ++i) {
        unsigned r = Random(7);
        ASSERT_LT(r, 7u);
        ++seen[r];
    }
    for (int count : seen) {
        EXPECT_GT(count, 800) << "every value turns up about equally often";
    }
    EXPECT_EQ(Random(0), 0u);
    SetRandomSeed(99);
    unsigned first = Random(65535);
    SetRandomSeed(99);
    EXPECT_EQ(Random(65535), first) << "the same seed gives the same sequence";
}

} // namespace
