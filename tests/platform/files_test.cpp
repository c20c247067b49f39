// Record files and the file search: their operations, letter case, and every failure's error.
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/random.h"
#include "test_support.h"
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Runs record files, the file search and whole-file saving against real files in a temporary
// directory, and ends with the random number generator. Each file test makes a TempDir first, and
// the relative names given to the code under test must resolve inside it. ErrorCode turns a thrown
// RunTimeError into a number that can be compared, and EntriesOf lists a directory so that a stray
// file left by a save shows up. The OddTarget table runs one test body over things that are not
// regular files.
TEST(RecordFile, SeeksAndReadsRecords) {
    TempDir dir;
    WriteBytes(dir / "levels.qtl", "abcdefghi");
    RecordFile file;
    file.Open("levels.qtl", 3);
    char record[3];
    // Seek counts records from 0, not bytes: record 2 of 3 bytes begins at byte 6, which gives
    // "ghi".
    file.Seek(2);
    file.Read(record);
    EXPECT_EQ(std::string(record, 3), "ghi");
    file.Seek(0);
    file.Read(record);
    EXPECT_EQ(std::string(record, 3), "abc");
    file.Close();
}

TEST(RecordFile, NamesMatchInAnyLetterCase) {
    TempDir dir;
    WriteBytes(dir / "topten.dat", "abcd");
    EXPECT_TRUE(FindFile("TopTen.dat"));
    EXPECT_TRUE(FindFile("TOPTEN.DAT"));
    EXPECT_FALSE(FindFile("topten.da"));
    RecordFile file;
    file.Open("TopTen.dat", 2);
    char record[2];
    file.Read(record);
    EXPECT_EQ(std::string(record, 2), "ab");
    // With true the bytes beyond the new ones stay, so "XY" over "abcd" leaves "XYcd".
    SaveWholeFile("TOPTEN.dat", "XY", true);
    EXPECT_EQ(ReadBytes(dir / "topten.dat"), "XYcd");
    EXPECT_FALSE(std::filesystem::exists(dir / "TopTen.dat"));
}

// Returns 0 when nothing was thrown, and then leaves `file` as it was; an exception of another
// type passes through and fails the test.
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
    EXPECT_EQ(ErrorCode([&] { SaveWholeFile("folder.qtl", "x", false); }), AccessDenied);
    EXPECT_EQ(ErrorCode([&] { SaveWholeFile("no/such/dir.qtl", "x", false); }), FileNotFound);

    // Five bytes hold one whole record of 4; the second read finds only "5" and must fail.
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
    // Exactly one record of 225 bytes, on the same object whose first TryOpen failed.
    WriteBytes(dir / "TOUR.QTL", std::string(225, '\0'));
    EXPECT_TRUE(file.TryOpen("tour.qtl", 225));
}

TEST(RecordFile, AReadOnlyFileCanStillBeRead) {
    TempDir dir;
    WriteBytes(dir / "ro.dat", "ab");
    // The file has no write permission, so Open must not insist on being able to write.
    std::filesystem::permissions(dir / "ro.dat", std::filesystem::perms::owner_read);
    RecordFile file;
    file.Open("ro.dat", 2);
    char record[2];
    file.Read(record);
    EXPECT_EQ(std::string(record, 2), "ab");
}

namespace fs = std::filesystem;

// Sorted because directory_iterator gives no fixed order. Hidden names are listed too, which is
// how a leftover temporary file is noticed.
std::vector<std::string> EntriesOf(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SaveWholeFile, ReplacesWholeKeepingPermissionsAndLeavingNothingBeside) {
    TempDir dir;
    WriteBytes(dir / "table.dat", "old contents");
    // Mode 0640; a save that puts a new file in place of the old one has to carry it over.
    const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(dir / "table.dat", mode);
    SaveWholeFile("table.dat", "new", false);
    EXPECT_EQ(ReadBytes(dir / "table.dat"), "new");
    EXPECT_EQ(fs::status(dir / "table.dat").permissions() & fs::perms::all, mode);
    EXPECT_EQ(EntriesOf(dir.path()), std::vector<std::string>{"table.dat"});
}

TEST(SaveWholeFile, KeepsTheTailAndItsHolesWithoutLoadingIt) {
    TempDir dir;
    {
        std::ofstream out(dir / "big.dat", std::ios::binary);
        out << "0123456789";
    }
    // A sparse file of 64 MiB with a few bytes at its end: copied, the holes stay holes.
    fs::resize_file(dir / "big.dat", 64u << 20);
    {
        std::fstream out(dir / "big.dat", std::ios::binary | std::ios::in | std::ios::out);
        // Seeking to 4 bytes before the end keeps the size at exactly 64 MiB, with a hole between
        // the first bytes and "tail".
        out.seekp((64 << 20) - 4);
        out << "tail";
    }
    SaveWholeFile("big.dat", "abc", true);
    EXPECT_EQ(fs::file_size(dir / "big.dat"), 64u << 20);
    std::ifstream in(dir / "big.dat", std::ios::binary);
    std::string head(10, '\0');
    in.read(head.data(), 10);
    EXPECT_EQ(head, "abc3456789");
    in.seekg((64 << 20) - 4);
    std::string end(4, '\0');
    in.read(end.data(), 4);
    EXPECT_EQ(end, "tail");
    struct stat info;
    ASSERT_EQ(stat((dir / "big.dat").c_str(), &info), 0);
    // st_blocks counts units of 512 bytes whatever the block size of the file system. Less than 1
    // MiB in use for a 64 MiB file means that the hole survived.
    EXPECT_LT(info.st_blocks * 512, 1 << 20) << "written back dense";
}

TEST(SaveWholeFile, GoesThroughALinkToARegularFile) {
    TempDir dir;
    fs::create_directory(dir / "store");
    WriteBytes(dir / "store" / "real.dat", "old");
    // The target of a relative link is resolved from the directory of the link, not from that of
    // the caller.
    fs::create_symlink("store/real.dat", dir / "link.dat");
    SaveWholeFile("link.dat", "new", false);
    EXPECT_TRUE(fs::is_symlink(dir / "link.dat")) << "the link is kept";
    EXPECT_EQ(ReadBytes(dir / "store" / "real.dat"), "new");
    EXPECT_EQ(EntriesOf(dir / "store"), std::vector<std::string>{"real.dat"});
}

TEST(SaveWholeFile, RemovesTheHiddenFilesThatAKilledSaveLeft) {
    TempDir dir;
    WriteBytes(dir / "table.dat", "old");
    // This name ends in six characters and must go; the next has the same beginning but a longer
    // ending, and must stay.
    WriteBytes(dir / ".table.dat.a1B2c3", "half a tab");
    WriteBytes(dir / ".table.dat.keepme-not-ours", "x");
    SaveWholeFile("table.dat", "new", false);
    EXPECT_EQ(EntriesOf(dir.path()),
              (std::vector<std::string>{".table.dat.keepme-not-ours", "table.dat"}));
}

// Whatever is there in place of a regular file is refused at once and left as it was.
struct OddTarget {
    const char* what;
    std::function<void(const fs::path&)> make;
    // The dangling link alone differs: Open finds nothing behind it, while SaveWholeFile still
    // answers AccessDenied.
    int openCode = AccessDenied;
};

// GoogleTest finds this by argument-dependent lookup and prints the name of the case instead of
// its raw bytes.
void PrintTo(const OddTarget& c, std::ostream* out) {
    *out << c.what;
}

class OddTargetTest : public ::testing::TestWithParam<OddTarget> {};

TEST_P(OddTargetTest, IsNeitherReadNorWrittenButRefused) {
    TempDir dir;
    const fs::path odd = dir / "odd.qtl";
    GetParam().make(odd);
    // symlink_status does not follow links, so a link that was replaced by a regular file would be
    // noticed.
    const fs::file_type before = fs::symlink_status(odd).type();
    RecordFile file;
    // Opening a named pipe in the ordinary way to read waits for a writer, so here a mistake could
    // show as a hang rather than a wrong code.
    EXPECT_EQ(ErrorCode([&] { file.Open("odd.qtl", 225); }), GetParam().openCode);
    EXPECT_FALSE(file.TryOpen("odd.qtl", 225));
    EXPECT_EQ(ErrorCode([&] { SaveWholeFile("odd.qtl", "bytes", true); }), AccessDenied);
    EXPECT_EQ(ErrorCode([&] { SaveWholeFile("odd.qtl", "bytes", false); }), AccessDenied);
    EXPECT_EQ(fs::symlink_status(odd).type(), before);
    EXPECT_EQ(EntriesOf(dir.path()), std::vector<std::string>{"odd.qtl"});
}

INSTANTIATE_TEST_SUITE_P(
    Table, OddTargetTest,
    ::testing::Values(
        OddTarget{"a named pipe", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }},
        OddTarget{"a link to /dev/zero",
                  [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
        OddTarget{"a dangling link",
                  [](const fs::path& p) { fs::create_symlink("nowhere.qtl", p); }, FileNotFound},
        OddTarget{"a folder", [](const fs::path& p) { fs::create_directory(p); }},
        OddTarget{"a socket", [](const fs::path& p) {
                      // bind creates the socket's entry in the directory, and closing the
                      // descriptor leaves that entry there for the test.
                      const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
                      sockaddr_un address{};
                      address.sun_family = AF_UNIX;
                      // The address starts zeroed and at most one byte less than its size is
                      // copied, so the path keeps its terminator.
                      std::strncpy(address.sun_path, p.c_str(), sizeof address.sun_path - 1);
                      ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
                      close(fd);
                  }}));

TEST(Random, StaysInRangeAndZeroForZero) {
    SetRandomSeed(12345);
    std::vector<int> seen(7, 0);
    for (int i = 0; i < 7000; ++i) {
        unsigned r = Random(7);
        // Stops the test before a value out of range could index past the end of `seen`.
        ASSERT_LT(r, 7u);
        ++seen[r];
    }
    for (int count : seen) {
        // 7000 draws over 7 values average 1000 each, so 800 leaves room for chance; the fixed
        // seed makes the result repeatable.
        EXPECT_GT(count, 800) << "every value turns up about equally often";
    }
    EXPECT_EQ(Random(0), 0u);
    SetRandomSeed(99);
    unsigned first = Random(65535);
    SetRandomSeed(99);
    EXPECT_EQ(Random(65535), first) << "the same seed gives the same sequence";
}

} // namespace
