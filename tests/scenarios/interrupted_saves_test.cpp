// Saves cut short by a full disk or by a kill: the old file stays whole, and the next run saves;
// a table on a disk too full for a second copy takes its new records over its old ones.
#include "test_support.h"
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace {

namespace fs = std::filesystem;

// Bytes past the ten records, which a save keeps: large enough for the limits below.
const std::string Tail(200'000, 't');

struct InterruptedCase {
    const char* what;
    std::map<std::string, std::string> files; // there before the run
    std::string script;
    std::uint64_t limit;
    std::string file;   // the file being saved
    std::string before; // its bytes after the interrupted run: empty for none at all
    std::string after;  // its bytes once a run without the limit saved it
    // A disk too full for a second copy of a table takes its new records over the old ones.
    bool inPlaceOnAFullDisk = false;
};

void PrintTo(const InterruptedCase& c, std::ostream* out) {
    *out << c.what;
}

std::vector<std::string> HiddenFiles(const fs::path& dir) {
    std::vector<std::string> hidden;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.front() == '.') {
            hidden.push_back(name);
        }
    }
    return hidden;
}

class InterruptedSave : public ::testing::TestWithParam<std::tuple<InterruptedCase, bool>> {};

TEST_P(InterruptedSave, LeavesTheOldFileWholeAndTheNextSaveWorks) {
    const auto& [c, killed] = GetParam();
    TempDir dir;
    for (const auto& [name, bytes] : c.files) {
        WriteBytes(dir / name, bytes);
    }
    WriteBytes(dir / "keys.txt", c.script);
    const std::vector<std::string> sim = {QUARRI_SIM_PATH, "--keys", "keys.txt", "--", "/nointro"};
    const SimRun cut = RunCommand(dir.path(), sim, {.bytes = c.limit, .killed = killed});
    const bool inPlace = c.inPlaceOnAFullDisk && !killed;
    EXPECT_EQ(cut.status, killed ? 128 + SIGXFSZ : inPlace ? 0 : 101) << cut.err;
    if (inPlace) {
        EXPECT_EQ(ReadBytes(dir / c.file), c.after);
        EXPECT_EQ(HiddenFiles(dir.path()), std::vector<std::string>{});
        return;
    }
    if (c.before.empty()) {
        EXPECT_FALSE(fs::exists(dir / c.file)) << "no part of a file";
    } else {
        EXPECT_EQ(ReadBytes(dir / c.file), c.before);
    }
    if (!killed) {
        EXPECT_EQ(HiddenFiles(dir.path()), std::vector<std::string>{})
            << "a failed save takes its hidden file away";
    }

    const SimRun again = RunCommand(dir.path(), sim);
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(ReadBytes(dir / c.file), c.after);
    EXPECT_EQ(HiddenFiles(dir.path()), std::vector<std::string>{})
        << "what a killed save left is gone";
}

std::string SavedTable() {
    std::string table = TopTenOfZeros().substr(13);
    // The one point of the dropped piece, at place 1, which is the last record.
    return table + TopTenRecordBytes("ZED", 1);
}

const InterruptedCase InterruptedCases[] = {
    {"the first table", {}, "", 64, "TopTen.dat", "", DefaultTopTenBytes()},
    {"the table with a new entry",
     {{"TopTen.dat", TopTenOfZeros() + Tail}},
     EntryThenExitScript() + " +300 x", // a key ends the credits
     100'000,
     "TopTen.dat",
     TopTenOfZeros() + Tail,
     SavedTable() + Tail,
     true},
    {"a tour saved over an older one",
     {{"TOUR.qtl", TwoLevelTour()}},
     NewTourScript(),
     200,
     "TOUR.qtl",
     TwoLevelTour(),
     NewTour()},
};

INSTANTIATE_TEST_SUITE_P(Table, InterruptedSave,
                         ::testing::Combine(::testing::ValuesIn(InterruptedCases),
                                            ::testing::Values(false, true)),
                         [](const auto& p) {
                             std::string name = std::get<0>(p.param).what;
                             for (char& ch : name) {
                                 ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             }
                             return name + (std::get<1>(p.param) ? "_killed" : "_full_disk");
                         });

} // namespace
