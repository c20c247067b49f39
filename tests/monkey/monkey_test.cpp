// Monkey runs: random key streams through every screen of the game in quarri-sim.
//
// No run may crash, hang or trip a sanitizer, and every run must leave TopTen.dat whole.
// The streams are seeded: QUARRI_MONKEY_SEED picks another set of runs (default 1996), and a
// failing run prints its seed, its arguments and its whole script.
#include "app/sim/sim_dump.h"
#include "test_support.h"
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int RunsPerPlan = 8;
// Past its last key a run still has banners, the credits and maybe a round to finish.
constexpr unsigned SecondsAfterTheScript = 120;

std::uint64_t BaseSeed() {
    const char* text = std::getenv("QUARRI_MONKEY_SEED");
    return text != nullptr ? std::strtoull(text, nullptr, 10) : 1996;
}

// ---- The files a run finds in its folder.

// Row 21 full but for one column, so one well-placed piece wins the level.
std::vector<std::pair<int, int>> RowWithGap(int row, int gap) {
    std::vector<std::pair<int, int>> blocks;
    for (int column = 0; column <= 9; ++column) {
        if (column != gap) {
            blocks.push_back({column, row});
        }
    }
    return blocks;
}

struct TourFile {
    const char* typed; // what the player types in the load dialog
    const char* stored;
    std::string bytes;
};

// Every tour ends with a level marked last, so no run can play past the end of its file.
std::vector<TourFile> Tours() {
    std::vector<TourFile> tours;
    tours.push_back({"alpha", "alpha.qtl",
                     TourRecordBytes(RowWithGap(21, 0), 1, 60, 40, 20, 1, 0) +
                         TourRecordBytes(RowWithGap(21, 5), 1, 50, 30, 10, 1, 0) +
                         TourRecordBytes(RowWithGap(21, 9), 1, 40, 20, 0, 2, 1)});
    // Bytes other than 0 and 1, blocks in the top rows where the cursor never goes, a last-level
    // byte of 2 that does not end the tour, no line goal, the slowest and the fastest fall.
    std::string odd = TourRecordBytes({{0, 0}, {9, 3}, {4, 12}}, 2, 255, 255, 255, 0, 2);
    odd[22 * 5 + 21] = static_cast<char>(255);
    odd[22 * 6 + 2] = 1;
    odd[22 * 7 + 20] = 7;
    tours.push_back(
        {"odd", "odd.qtl", odd + TourRecordBytes(RowWithGap(21, 3), 1, 0, 0, 0, 255, 1)});
    std::string fifty;
    for (int level = 1; level <= 50; ++level) {
        fifty += TourRecordBytes({{level % 10, 21 - level % 18}, {(level * 3) % 10, 21}}, 1,
                                 static_cast<std::uint8_t>(level), 50, 25, 1, level == 50);
    }
    tours.push_back({"fifty", "fifty.qtl", fifty});
    // Stored in capitals and typed in small letters: the name is found without regard to case.
    std::vector<std::pair<int, int>> tall;
    for (int row = 6; row <= 21; ++row) {
        for (int column = 0; column <= 8; ++column) {
            tall.push_back({column, row});
        }
    }
    tours.push_back({"tiny", "TINY.QTL", TourRecordBytes(tall, 1, 30, 20, 10, 4, 1)});
    return tours;
}

// The tables a run may start with; nullopt lets the game write its default one.
std::optional<std::string> StartingTopTen(std::mt19937_64& rng, bool everyScoreEnters) {
    std::string bytes;
    switch (everyScoreEnters ? 1 : rng() % 4) {
    case 0:
        return std::nullopt;
    case 1: // every score enters
        for (int k = 10; k >= 1; --k) {
            bytes += TopTenRecordBytes("low" + std::to_string(k), 0);
        }
        return bytes;
    case 2: // names of the full ten bytes, and a stored length far past the field
        bytes = TopTenRecordBytes("\xDBTENLETTER", 1, '\0', 255);
        for (int k = 9; k >= 1; --k) {
            bytes += TopTenRecordBytes("0123456789", static_cast<std::uint16_t>(10 * (10 - k)));
        }
        return bytes;
    default:
        return DefaultTopTenBytes();
    }
}

// ---- The table as the game reads it from the file, and as the dump shows it.

struct Entry {
    std::string name;
    int score;
    bool operator==(const Entry&) const = default;
};

// Place 1 first; the file holds place 10 first.
std::vector<Entry> ReadTable(const std::string& bytes) {
    std::vector<Entry> table(10);
    for (int k = 10; k >= 1; --k) {
        const std::string record = bytes.substr(static_cast<std::size_t>(13 * (10 - k)), 13);
        const std::size_t length = std::min<std::size_t>(static_cast<unsigned char>(record[0]), 10);
        table[static_cast<std::size_t>(k - 1)] = {
            Latin1ToUtf8(record.substr(1, std::min<std::size_t>(length, 9))),
            static_cast<unsigned char>(record[11]) | static_cast<unsigned char>(record[12]) << 8};
    }
    return table;
}

std::vector<Entry> DumpedTable(const nlohmann::json& dump) {
    std::vector<Entry> table;
    for (const nlohmann::json& entry : dump["top_ten"]) {
        table.push_back({entry["name"].get<std::string>(), entry["score"].get<int>()});
    }
    return table;
}

bool NamesFitTheGame(const std::string& bytes) {
    for (int k = 0; k < 10; ++k) {
        if (static_cast<unsigned char>(bytes[static_cast<std::size_t>(13 * k)]) > 9) {
            return false;
        }
    }
    return true;
}

// ---- Key streams.

struct WeightedKey {
    const char* token;
    int weight;
};

using Vocabulary = std::vector<WeightedKey>;

const Vocabulary MenuKeys = {{"Up", 4}, {"Down", 5}, {"Enter", 3}, {"Space", 1}, {"Esc", 2},
                             {"H", 1},  {"P", 1},    {"Left", 1},  {"Right", 1}};
const Vocabulary RoundKeys = {{"Left", 8},  {"Right", 8}, {"Up", 6}, {"Down", 5},     {"PgDn", 5},
                              {"Space", 1}, {"a", 1},     {"z", 1},  {"s", 1},        {"x", 1},
                              {"d", 1},     {"c", 1},     {"p", 1},  {"CtrlPgUp", 1}, {"Enter", 1}};
// Esc is left to the stray keys: the editor's own keys should keep it in the editor a while.
const Vocabulary EditorKeys = {
    {"Up", 4}, {"Down", 4},  {"Left", 4}, {"Right", 4}, {"Space", 6}, {"n", 2}, {"p", 2}, {"m", 1},
    {"c", 1},  {"Enter", 1}, {"N", 1},    {"C", 1},     {"H", 1},     {"K", 1}, {"M", 1}, {"P", 1}};
// The dialogs: digits for the level parameters, letters for names, and the keys they refuse.
const Vocabulary DialogKeys = {{"0", 3},   {"1", 3},  {"2", 2},         {"5", 2},
                               {"9", 2},   {"7", 1},  {"Backspace", 2}, {"Enter", 4},
                               {"Esc", 1}, {"Up", 1}, {"Left", 1},      {"Space", 1}};
// Keys that belong to no screen in particular, or to every one.
const Vocabulary StrayKeys = {{"Esc", 1},  {"q", 2},    {"AltF10", 1}, {"F1", 1},      {"Tab", 1},
                              {"Home", 1}, {"End", 1},  {"Ins", 1},    {"Del", 1},     {"PgUp", 1},
                              {"Hash", 1}, {"Plus", 1}, {"code:0", 1}, {"code:255", 1}};

class MonkeyScript {
  public:
    explicit MonkeyScript(std::uint64_t seed) : rng_(seed) {}

    std::mt19937_64& rng() { return rng_; }
    unsigned Pick(unsigned n) { return static_cast<unsigned>(rng_() % n); }
    bool Chance(unsigned percent) { return Pick(100) < percent; }

    // One key, due `gap` hundredths after the one before.
    void Key(const std::string& token, unsigned gap = 0) {
        due_ += gap;
        if (gap > 0) {
            text_ += "+" + std::to_string(gap) + " ";
        }
        text_ += token + (++tokens_ % 12 == 0 ? "\n" : " ");
        keys_ += token.rfind("text:", 0) == 0 ? static_cast<int>(token.size()) - 5 : 1;
    }

    void From(const Vocabulary& words, int count, unsigned maxGap) {
        int total = 0;
        for (const WeightedKey& w : words) {
            total += w.weight;
        }
        for (int i = 0; i < count; ++i) {
            if (Chance(4)) {
                Stray();
                continue;
            }
            int pick = static_cast<int>(Pick(static_cast<unsigned>(total)));
            const WeightedKey* chosen = &words.front();
            for (const WeightedKey& w : words) {
                if (pick < w.weight) {
                    chosen = &w;
                    break;
                }
                pick -= w.weight;
            }
            // Now and then a long gap, so pieces fall by themselves and banners run out.
            Key(chosen->token, Chance(5) ? 100 + Pick(500) : Pick(maxGap + 1));
        }
    }

    void Stray() {
        const Vocabulary& words = StrayKeys;
        Key(words[Pick(static_cast<unsigned>(words.size()))].token, Pick(30));
    }

    // Letters and digits typed at once, some past what a dialog takes.
    void Word(unsigned longest) {
        static const char alphabet[] =
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        std::string word;
        for (unsigned n = 1 + Pick(longest); n > 0; --n) {
            word += alphabet[Pick(sizeof alphabet - 1)];
        }
        Key("text:" + word, Pick(50));
    }

    // A name for the top-ten table: bursts of text, corrections, extended keys and controls.
    void NameEntry(int count) {
        for (int i = 0; i < count; ++i) {
            switch (Pick(8)) {
            case 0:
            case 1:
            case 2:
                Word(6);
                break;
            case 3:
                Key("Backspace", Pick(20));
                break;
            case 4:
                Key(Chance(50) ? "Up" : "CtrlPgUp", Pick(20));
                break;
            case 5:
                Key("code:" + std::to_string(Pick(256)), Pick(20));
                break;
            default:
                Key("Enter", Pick(40));
                break;
            }
        }
    }

    // The title, unless the options skip it: a key cuts it short, early or late.
    void Title(bool shown) {
        if (shown && Chance(80)) {
            Key("Space", 1 + Pick(800));
        }
    }

    void Difficulty() {
        for (unsigned d = Pick(3); d > 0; --d) {
            Key("Down", Pick(20));
        }
        Key("Enter", Pick(20));
    }

    // A round at play: piece keys, now and then a pause left with some key.
    void Play(int count) {
        for (int done = 0; done < count; done += 20) {
            From(RoundKeys, 20, 60);
            if (Chance(10)) {
                Key("p", Pick(40));
                Key(Chance(50) ? "Space" : "Right", 50 + Pick(300));
            }
        }
    }

    // A tour name in the load dialog, at times after a name that is not there.
    void LoadTour(const std::vector<TourFile>& tours) {
        while (Chance(30)) {
            Word(10);
            Key("Enter", Pick(30));
            Key(Chance(50) ? "Space" : "Down", 20 + Pick(100)); // leaves "file not found"
        }
        Key("text:" + std::string(tours[Pick(static_cast<unsigned>(tours.size()))].typed),
            Pick(40));
        Key("Enter", Pick(30));
    }

    // The four numbers of a level's parameters, each ended by Enter; some are out of range or
    // corrected, and the dialog must keep asking until it has them all.
    void LevelParameters() {
        static const char* const values[] = {"1", "7", "20", "255", "99", "100", "0", "007"};
        static const char* const refused[] = {"256", "101", "000", "999"};
        for (int field = 0; field < 4; ++field) {
            if (Chance(15)) {
                Key(std::string("text:") + refused[Pick(4)], Pick(20));
                Key("Enter", Pick(20));
                for (int i = 0; i < 3; ++i) {
                    Key("Backspace", Pick(10));
                }
            }
            const std::string value = values[Pick(field == 0 ? 6 : 8)];
            Key("text:" + value, Pick(20));
            Key("Enter", Pick(20));
        }
    }

    // The editor's keys; after those that may open a dialog (a level left before its parameters
    // are in, m, Enter to save) the answers mostly follow.
    void Edit(int count) {
        for (int done = 0; done < count; done += 20) {
            From(EditorKeys, 20, 30);
            const char* opener = Pick(3) == 0 ? "Enter" : Chance(50) ? "m" : "n";
            Key(opener, Pick(20));
            if (Chance(80)) {
                LevelParameters();
            }
            if (opener[0] == 'E') {
                if (Chance(20)) {
                    Key("Esc", Pick(20)); // not taken: the save cannot be cancelled
                }
                Word(9);
                Key("Enter", Pick(20));
            }
        }
    }

    // Out of wherever the stream left the game: quit a round, leave the editor or a menu, name
    // a top-ten entry, take "Exit", and maybe cut the credits short. Keys that find the main
    // menu instead choose "Many Levels", which the Esc after them leaves again.
    void WindDown() {
        Key("q", 100 + Pick(200));
        Key("Esc", 300);
        Key("Esc", 100);
        Key("text:monkey", 100 + Pick(300));
        Key("Enter", Pick(20));
        Key("Esc", 100);
        Key("Up", 100);
        Key("Enter", Pick(20));
        if (Chance(50)) {
            Key("Space", 100 + Pick(1500));
        }
    }

    const std::string& text() const { return text_; }
    int keys() const { return keys_; }
    // When the last key is due, in seconds from the start.
    unsigned seconds() const { return static_cast<unsigned>(due_ / 100); }

  private:
    std::mt19937_64 rng_;
    std::string text_;
    int tokens_ = 0;
    int keys_ = 0;
    std::uint64_t due_ = 0;
};

// ---- The plans: each steers its runs into one mode, then lets the monkey loose.

struct Plan {
    const char* name;
    void (*write)(MonkeyScript&, const std::vector<TourFile>&);
    bool everyScoreEnters = false; // start from a table of zeros
};

const Plan Plans[] = {
    {"ManyLevelsDefaultTour",
     [](MonkeyScript& m, const std::vector<TourFile>&) {
         m.Key("Enter", m.Pick(50));
         m.Key("Enter", m.Pick(30));
         m.Difficulty();
         m.Play(300 + static_cast<int>(m.Pick(300)));
     }},
    {"ManyLevelsLoadedTour",
     [](MonkeyScript& m, const std::vector<TourFile>& tours) {
         m.Key("Enter", m.Pick(50));
         m.Key("Down", m.Pick(30));
         m.Key("Enter", m.Pick(30));
         m.LoadTour(tours);
         m.Difficulty();
         m.Play(300 + static_cast<int>(m.Pick(300)));
     }},
    {"UnlimitedTime",
     [](MonkeyScript& m, const std::vector<TourFile>&) {
         m.Key("Down", m.Pick(50));
         m.Key("Enter", m.Pick(30));
         m.Difficulty();
         m.Play(400 + static_cast<int>(m.Pick(400)));
     }},
    {"EditNewTour",
     [](MonkeyScript& m, const std::vector<TourFile>&) {
         m.Key("Down", m.Pick(50));
         m.Key("Down", m.Pick(30));
         m.Key("Enter", m.Pick(30));
         m.Key("Enter", m.Pick(30));
         m.Edit(300 + static_cast<int>(m.Pick(300)));
     }},
    {"EditLoadedTour",
     [](MonkeyScript& m, const std::vector<TourFile>& tours) {
         m.Key("Down", m.Pick(50));
         m.Key("Down", m.Pick(30));
         m.Key("Enter", m.Pick(30));
         m.Key("Down", m.Pick(30));
         m.Key("Enter", m.Pick(30));
         m.LoadTour(tours);
         m.Edit(300 + static_cast<int>(m.Pick(300)));
     }},
    // A quick round at Normal, where every landing scores, then the name entry in earnest.
    {"TopTenNameEntry",
     [](MonkeyScript& m, const std::vector<TourFile>&) {
         m.Key("Down", m.Pick(50));
         m.Key("Enter", m.Pick(30));
         m.Key("Down", m.Pick(20));
         m.Key("Enter", m.Pick(20));
         for (int i = 0; i < 6; ++i) {
             m.Key("PgDn", 30 + m.Pick(50));
         }
         m.Key("q", 50);
         m.NameEntry(20 + static_cast<int>(m.Pick(30)));
         m.From(MenuKeys, 10, 30);
         m.Play(100);
     },
     true},
    // No plan at all: every vocabulary mixed.
    {"Anywhere",
     [](MonkeyScript& m, const std::vector<TourFile>& tours) {
         for (int i = 0; i < 12; ++i) {
             switch (m.Pick(5)) {
             case 0:
                 m.From(MenuKeys, 10, 40);
                 break;
             case 1:
                 m.Play(40);
                 break;
             case 2:
                 m.Edit(25);
                 break;
             case 3:
                 m.LoadTour(tours);
                 break;
             default:
                 m.NameEntry(5);
                 break;
             }
         }
     }},
};

// Option sets of the game, /nointro added or not on top of each.
const std::vector<std::vector<std::string>> OptionSets = {
    {},
    {"/nosound"},
    {"/386"},
    {"/hq", "5", "/lq", "5"},
    {"/only", "7"},
    {"/nosound", "/386", "/only", "1"},
    {"/hq", "5", "/lq", "21", "/mode2"},
    {"/sr", "63", "/sg", "63", "/sb", "63", "/only", "4"},
};

std::string Describe(const std::vector<std::string>& arguments) {
    std::string text;
    for (const std::string& a : arguments) {
        text += (text.empty() ? "" : " ") + a;
    }
    return text;
}

struct Outcome {
    int keys = 0;
    std::string end;
};

class MonkeyRun : public ::testing::TestWithParam<std::size_t> {
  protected:
    static void TearDownTestSuite() {
        for (const auto& [plan, outcomes] : Summary()) {
            std::map<std::string, int> ends;
            int keys = 0;
            for (const Outcome& o : outcomes) {
                ++ends[o.end];
                keys += o.keys;
            }
            std::cout << "[monkey] " << plan << ": " << outcomes.size() << " runs, "
                      << keys / std::max<std::size_t>(outcomes.size(), 1) << " keys a run;";
            for (const auto& [end, n] : ends) {
                std::cout << " " << end << " " << n;
            }
            std::cout << "\n";
        }
    }
    static std::map<std::string, std::vector<Outcome>>& Summary() {
        static std::map<std::string, std::vector<Outcome>> summary;
        return summary;
    }
};

TEST_P(MonkeyRun, LeavesTheGameAndItsTableWhole) {
    const Plan& plan = Plans[GetParam()];
    const std::vector<TourFile> tours = Tours();
    for (int run = 0; run < RunsPerPlan; ++run) {
        const std::uint64_t seed = BaseSeed() * 1'000'003 + GetParam() * 1000 + run;
        MonkeyScript monkey(seed);
        std::vector<std::string> arguments =
            OptionSets[monkey.Pick(static_cast<unsigned>(OptionSets.size()))];
        const bool intro = monkey.Chance(30);
        if (!intro) {
            arguments.push_back("/nointro");
        }
        TempDir dir;
        for (const TourFile& tour : tours) {
            WriteBytes(dir / tour.stored, tour.bytes);
        }
        const std::optional<std::string> startingTable =
            StartingTopTen(monkey.rng(), plan.everyScoreEnters);
        if (startingTable) {
            WriteBytes(dir / "TopTen.dat", *startingTable);
        }
        monkey.Title(intro);
        plan.write(monkey, tours);
        monkey.WindDown();

        const SimRun result =
            RunSim(dir.path(), monkey.text(), arguments,
                   {"--max-time", std::to_string(monkey.seconds() + SecondsAfterTheScript)});
        const std::string end =
            result.dump.is_null() ? "no dump" : result.dump["end"].get<std::string>();
        Summary()[plan.name].push_back({monkey.keys(), end});

        const std::string table = ReadBytes(dir / "TopTen.dat");
        const std::string before = startingTable.value_or(DefaultTopTenBytes());
        std::ostringstream problems;
        if (result.status != 0 && result.status != 124) {
            problems << "exit status " << result.status << " (end: " << end << ")\n";
        }
        if (end != "exit" && end != "idle" && end != "max-time") {
            problems << "the run ended as '" << end << "'\n";
        }
        for (const char* marker : {"runtime error", "AddressSanitizer", "LeakSanitizer"}) {
            if (result.err.find(marker) != std::string::npos) {
                problems << "a sanitizer report (" << marker << ")\n";
            }
        }
        if (!result.err.empty()) {
            problems << "standard error:\n" << result.err.substr(0, 4000) << "\n";
        }
        if (table.size() != 130) {
            problems << "TopTen.dat is " << table.size() << " bytes long\n";
        } else if (!result.dump.is_null()) {
            // Unchanged, the file is the table the game showed; changed, it is the new table,
            // written at Exit or when the run ends waiting for a key, and only then.
            const std::vector<Entry> shown = DumpedTable(result.dump);
            if (table == before) {
                if (result.dump["top_ten_changed"] == 0 && ReadTable(table) != shown) {
                    problems << "the table shown is not the table in TopTen.dat\n";
                }
                if (result.dump["top_ten_changed"] == 1 && end == "exit") {
                    problems << "a new entry was not saved at Exit\n";
                }
            } else if (!NamesFitTheGame(table) || ReadTable(table) != shown) {
                problems << "TopTen.dat does not hold the table the game ended with\n";
            }
        }
        if (!problems.str().empty()) {
            ADD_FAILURE() << plan.name << " run " << run << ", seed " << seed
                          << " (QUARRI_MONKEY_SEED=" << BaseSeed() << ")\n"
                          << problems.str() << "arguments: " << Describe(arguments)
                          << "\nTopTen.dat at the start: "
                          << (startingTable ? "written by the test" : "made by the game")
                          << "\nscript:\n"
                          << monkey.text();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Monkey, MonkeyRun, ::testing::Range<std::size_t>(0, std::size(Plans)),
                         [](const ::testing::TestParamInfo<std::size_t>& param) {
                             return std::string(Plans[param.param].name);
                         });

} // namespace
