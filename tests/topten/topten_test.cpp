// The default top-ten file: its exact bytes, and that an existing file is never replaced.
#include "test_support.h"
#include "topten/topten.h"
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Checks CreateDefaultTopTen in a temporary directory of its own, by the bytes on disk. With no
// table there it must write ten records; with a file or directory of that name in another letter
// case it must add nothing. The last test goes through two whole program starts instead, the
// second over an edited table.
TEST(CreateDefaultTopTen, WritesTheTenDefaultRecords) {
    TempDir dir;
    CreateDefaultTopTen();
    std::string bytes = ReadBytes(dir / "TopTen.dat");
    ASSERT_EQ(bytes.size(), 130u);
    EXPECT_EQ(bytes, DefaultTopTenBytes());
    // Place 10 comes first in the file with 200; place 1 last with 2000.
    EXPECT_EQ(static_cast<unsigned char>(bytes[11]), 200);
    // Records are 13 bytes, so the tenth starts at 117 and its score at 128, low byte first: 208 +
    // 7 * 256 = 2000.
    EXPECT_EQ(static_cast<unsigned char>(bytes[129]) * 256 + static_cast<unsigned char>(bytes[128]),
              2000);
}

class ExistingTopTen : public ::testing::TestWithParam<std::string> {};

TEST_P(ExistingTopTen, IsLeftUntouched) {
    TempDir dir;
    WriteBytes(dir / GetParam(), "not a table");
    CreateDefaultTopTen();
    EXPECT_EQ(ReadBytes(dir / GetParam()), "not a table");
    // Where file names are case-sensitive, a new TopTen.dat could appear beside the old file
    // without changing it, so the entries are counted too.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        ++entries;
    }
    EXPECT_EQ(entries, 1) << "no second file may appear beside " << GetParam();
}

INSTANTIATE_TEST_SUITE_P(AnyLetterCase, ExistingTopTen,
                         ::testing::Values("TopTen.dat", "topten.dat", "TOPTEN.DAT", "tOpTeN.DaT"));

TEST(CreateDefaultTopTen, ADirectoryOfThatNameCountsAsFound) {
    TempDir dir;
    std::filesystem::create_directory(dir / "TOPTEN.DAT");
    CreateDefaultTopTen();
    EXPECT_FALSE(std::filesystem::exists(dir / "TopTen.dat"));
}

TEST(StartUp, CreatesTheTopTenFileOnceAndKeepsIt) {
    TempDir dir;
    SimRun first = RunSim(dir.path(), "", {"/nointro"});
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(ReadBytes(dir / "TopTen.dat"), DefaultTopTenBytes());
    std::string changed = DefaultTopTenBytes();
    // Byte 0 is the name's length, so this changes only its first letter and the table stays
    // readable.
    changed[1] = 'X';
    WriteBytes(dir / "TopTen.dat", changed);
    RunSim(dir.path(), "", {"/nointro"});
    EXPECT_EQ(ReadBytes(dir / "TopTen.dat"), changed);
}

} // namespace
