// The table of the ten best scores and its file TopTen.dat.
#include "topten/topten.h"
#include "core/colours.h"
#include "core/settings.h"
#include "core/tables.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "ui/dialog_box.h"
#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

TopTen topTen;

const char* const TopTenFile = "TopTen.dat";

namespace {

TopTenRecord Record = {};

int PlaceY(int place) {
    return geometry.PanelY + 27 * place - 40;
}
int ScoreX() {
    return 307 - geometry.FieldWidth / 2;
}

void PutRecord(const std::string& name, std::uint16_t score) {
    Record = TopTenRecord{};
    Record.nameLength = static_cast<std::uint8_t>(name.size());
    std::memcpy(Record.name, name.data(), name.size());
    Record.score[0] = static_cast<std::uint8_t>(score & 0xFF);
    Record.score[1] = static_cast<std::uint8_t>(score >> 8);
}

// Names are drawn left-justified at x 10, scores right-justified left of the well.
void DrawEntry(int place, const std::string& name, std::uint16_t score) {
    SetTextJustify(LeftText, CenterText);
    OutTextXY(10, PlaceY(place), name);
    SetTextJustify(RightText, CenterText);
    OutTextXY(ScoreX(), PlaceY(place), std::to_string(score));
}

std::string ReadEntryName() {
    const KeysUsedFor typing(KeyUse::Typing);
    std::string name;
    SetTextStyle(SmallFont, HorizDir, 6);
    for (;;) {
        const std::string previous = name;
        const std::uint8_t code = ReadKey();
        if (code == 13) {
            if (!name.empty()) {
                return name;
            }
            continue;
        }
        // An extended key's 0 and scan code are no characters: a 0 in a stored name would be
        // rubbish, and Backspace would take the key back only a half at a time.
        if (code == 0) {
            ReadKey();
            continue;
        }
        // Every other code is a character, Esc and the other control codes included.
        if (code == 8) {
            if (!name.empty()) {
                name.pop_back();
            }
        } else if (name.size() < 9) {
            name += static_cast<char>(code);
        }
        SetColor(Colour::Black);
        OutTextXY(320, 423, previous);
        SetColor(Colour::LightCyan);
        OutTextXY(320, 423, name);
    }
}

TopTenEntry EntryOf(const TopTenRecord& record) {
    const std::size_t length = std::min<std::size_t>(record.nameLength, sizeof record.name);
    return {std::string(reinterpret_cast<const char*>(record.name), length).substr(0, 9),
            static_cast<std::uint16_t>(record.score[0] | record.score[1] << 8)};
}

// Places 1..10 of a table, place 1 first.
using Table = std::vector<TopTenEntry>;

Table InMemory() {
    Table table;
    for (int k = 1; k <= 10; ++k) {
        table.push_back({topTen.TopTenNames[k], topTen.TopTenScores[k]});
    }
    return table;
}

// The file's ten records, place 10 first, as a table; nothing when they are not all there.
std::optional<Table> TableIn(const std::string& bytes) {
    if (bytes.size() < TopTenBytes) {
        return std::nullopt;
    }
    Table table(10);
    for (int k = 10; k >= 1; --k) {
        std::memcpy(&Record, bytes.data() + (10 - k) * sizeof Record, sizeof Record);
        table[static_cast<std::size_t>(k - 1)] = EntryOf(Record);
    }
    return table;
}

// Below every entry of at least its score, as EnterTopTen slides it in; a score that beats none
// stays out.
void Enter(Table& table, const TopTenEntry& entry) {
    std::size_t place = table.size();
    while (place > 0 && table[place - 1].score < entry.score) {
        --place;
    }
    if (place < table.size()) {
        table.insert(table.begin() + static_cast<std::ptrdiff_t>(place), entry);
        table.pop_back();
    }
}

std::string FileBytes(const Table& table) {
    std::string bytes;
    for (int k = 10; k >= 1; --k) {
        PutRecord(table[static_cast<std::size_t>(k - 1)].name,
                  table[static_cast<std::size_t>(k - 1)].score);
        bytes.append(reinterpret_cast<const char*>(&Record), sizeof Record);
    }
    return bytes;
}

// The entry is the player's the moment it is made: a kill, a power cut or a crash later loses
// nothing. Where it cannot be saved now, the save at the end tries again and says why.
void SaveNewEntry() {
    try {
        SaveTopTen();
    } catch (const RunTimeError&) {
    }
}

} // namespace

// Written whole, so a full disk or a kill never leaves a short table that would stop every
// later start.
void CreateDefaultTopTen() {
    if (FindFile("topten.dat")) {
        return;
    }
    std::string table;
    for (int k = 1; k <= 10; ++k) {
        PutRecord("Tavik", static_cast<std::uint16_t>(200 * k));
        table.append(reinterpret_cast<const char*>(&Record), sizeof Record);
    }
    SaveWholeFile(TopTenFile, table, false);
}

// A stored name length above 10 would reach past the name field; only the field is read.
void LoadTopTen() {
    RecordFile file;
    file.Open(TopTenFile, sizeof(TopTenRecord));
    SetTextStyle(TriplexFont, HorizDir, 2);
    for (int k = 10; k >= 1; --k) {
        file.Read(&Record);
        const TopTenEntry entry = EntryOf(Record);
        topTen.TopTenNames[k] = entry.name;
        topTen.TopTenScores[k] = entry.score;
        DrawEntry(k, topTen.TopTenNames[k], topTen.TopTenScores[k]);
    }
    file.Close();
}

void EnterTopTen(std::uint16_t score) {
    // Keys still coming as the game ended, a held one's repeats among them, were never meant
    // for the name. One call into the machine, as when a single waiting code was thrown away
    // here: the replays of runs recorded then make the same calls, and play on.
    DropWaitingKeys();
    OpenDialogBox("You're in the TOP TEN", "Enter Your Name");
    const std::string entryName = ReadEntryName();
    CloseDialogBox();
    SetColor(Colour::Panel);
    SetTextStyle(TriplexFont, HorizDir, 2);
    DrawEntry(10, topTen.TopTenNames[10], topTen.TopTenScores[10]);
    // Entries that the score beats move down a line, one after another; an equal score stays
    // above the new entry.
    for (int k = 9; k >= 1; --k) {
        SetTextJustify(LeftText, CenterText);
        SetColor(Colors[9]);
        if (topTen.TopTenScores[k] >= score) {
            DrawEntry(k + 1, entryName, score);
            topTen.TopTenNames[k + 1] = entryName;
            topTen.TopTenScores[k + 1] = score;
            topTen.TopTenChanged = true;
            topTen.entriesMade.push_back({entryName, score});
            SaveNewEntry();
            return;
        }
        DrawEntry(k + 1, topTen.TopTenNames[k], topTen.TopTenScores[k]);
        SetColor(Colour::Panel);
        SetTextJustify(RightText, CenterText);
        OutTextXY(ScoreX(), PlaceY(k), std::to_string(topTen.TopTenScores[k]));
        SetTextJustify(LeftText, CenterText);
        OutTextXY(10, PlaceY(k), topTen.TopTenNames[k]);
        topTen.TopTenNames[k + 1] = topTen.TopTenNames[k];
        topTen.TopTenScores[k + 1] = topTen.TopTenScores[k];
    }
    SetColor(Colors[8]);
    DrawEntry(1, entryName, score);
    topTen.TopTenNames[1] = entryName;
    topTen.TopTenScores[1] = score;
    topTen.TopTenChanged = true;
    topTen.entriesMade.push_back({entryName, score});
    SaveNewEntry();
}

// The table is written whole, beside the old file and renamed over it, so a failure while
// saving never leaves a half-written table behind. Bytes the file holds past the ten records
// are kept, and a file removed during the run is written anew: a new entry is never lost.
void SaveTopTen() {
    const Table unsaved(topTen.entriesMade.begin() +
                            static_cast<std::ptrdiff_t>(topTen.entriesSaved),
                        topTen.entriesMade.end());
    SaveWholeFileOver(
        TopTenFile, TopTenBytes,
        [&unsaved](const std::string& current) {
            std::optional<Table> table = TableIn(current);
            if (!table) {
                return FileBytes(InMemory());
            }
            for (const TopTenEntry& entry : unsaved) {
                Enter(*table, entry);
            }
            return FileBytes(*table);
        },
        true);
    topTen.entriesSaved = topTen.entriesMade.size();
}

void SaveTopTenIfChanged() {
    if (topTen.entriesSaved < topTen.entriesMade.size()) {
        SaveTopTen();
    }
}
