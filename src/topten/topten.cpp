// The table of the ten best scores and its file TopTen.dat.
#include "topten/topten.h"
#include "platform/files.h"
#include <cstring>

std::string TopTenNames[11];
std::uint16_t TopTenScores[11] = {};
std::uint8_t TopTenChanged = 0;

static const char* const TopTenFile = "TopTen.dat";

void CreateDefaultTopTen() {
    if (FindFile("topten.dat")) {
        return;
    }
    RecordFile file;
    file.Create(TopTenFile, sizeof(TopTenRecord));
    TopTenRecord record = {};
    record.nameLength = 5;
    std::memcpy(record.name, "Tavik", 5);
    for (int k = 1; k <= 10; ++k) {
        std::uint16_t score = static_cast<std::uint16_t>(200 * k);
        record.score[0] = static_cast<std::uint8_t>(score & 0xFF);
        record.score[1] = static_cast<std::uint8_t>(score >> 8);
        file.Write(&record);
    }
    file.Close();
}
