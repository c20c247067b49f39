// Fuzz target: TopTen.dat as the game reads it at start-up and writes it back at the end.
//
// Input: the whole file. A file of fewer than ten records must stop the program with a read
// error; any other must load, save over itself without changing its length, and load again to
// the same table.
#include "fuzz_support.h"
#include "platform/errors.h"
#include "topten/topten.h"
#include <cstdio>
#include <string>

namespace {

constexpr std::size_t FileSize = 10 * sizeof(TopTenRecord);

struct Table {
    std::string names[11];
    std::uint16_t scores[11];
    bool operator==(const Table&) const = default;
};

Table CurrentTable() {
    Table t{};
    for (int k = 1; k <= 10; ++k) {
        t.names[k] = topTen.TopTenNames[k];
        t.scores[k] = topTen.TopTenScores[k];
    }
    return t;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const InWorkFolder folder;
    WriteFile(TopTenFile, data, size);
    StartGameScreen("");
    try {
        LoadTopTen();
    } catch (const RunTimeError& error) {
        if (size >= FileSize || error.code != ReadError) {
            Finding("a table of " + std::to_string(size) +
                    " bytes failed: " + DescribeRunTimeError(error));
        }
        return 0;
    }
    if (size < FileSize) {
        Finding("a table of " + std::to_string(size) + " bytes loaded");
    }
    const Table loaded = CurrentTable();
    for (int k = 1; k <= 10; ++k) {
        if (loaded.names[k].size() > 9) {
            Finding("place " + std::to_string(k) + " has a name of more than 9 characters");
        }
    }
    SaveTopTen();
    if (ReadFile(TopTenFile).size() != size) {
        Finding("saving the table changed the length of the file");
    }
    StartGameScreen("");
    LoadTopTen();
    if (!(CurrentTable() == loaded)) {
        Finding("the saved table does not load back as it was");
    }
    return 0;
}
