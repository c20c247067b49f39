// Two programs saving the top ten of one folder at once: each save waits for the other's and
// builds on what it left, so no entry is lost and nothing is removed under anyone.
#include "test_support.h"
#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using namespace std::chrono_literals;

const std::string Tail = "what follows the ten records";

// Whether a lock is asked for and waits, as the system lists them.
bool ALockWaits() {
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        if (line.find("-> FLOCK") != std::string::npos) {
            return true;
        }
    }
    return false;
}

struct WaitCase {
    const char* name;
    const char* file;
    std::string before; // the file as the game finds it
    std::string script; // the game's save of it
    std::string others; // what another program saves meanwhile
    std::string after;  // the file once the game's save is done
};

class SaveMeetsAnother : public testing::TestWithParam<WaitCase> {};

// The test holds the lock of the game's save: the save waits, the test saves its own file by
// rename meanwhile, as another program's save would, and the game's save, once it may go on,
// builds on that file or replaces it whole, with nothing else left in the folder.
TEST_P(SaveMeetsAnother, WaitsForItsLockAndTakesWhatItSaved) {
    const WaitCase& c = GetParam();
    TempDir dir;
    WriteBytes(dir / c.file, c.before);
    const int held = open((dir / c.file).c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);

    SimRun game{};
    std::thread run([&] { game = RunSim(dir.path(), c.script, {"/nointro"}); });
    const bool waits = WaitUntil(ALockWaits, 20s);
    WriteBytes(dir / "other.new", c.others);
    fs::rename(dir / "other.new", dir / c.file);
    close(held);
    run.join();
    ASSERT_TRUE(waits) << "the game's save did not wait for the lock";

    EXPECT_EQ(game.status, 0) << game.err;
    EXPECT_EQ(ReadBytes(dir / c.file), c.after);
    // The table is made at the start where there is none.
    const std::set<std::string> left = {c.file, "TopTen.dat", "dump.json", "keys.txt"};
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>(left.begin(), left.end()));
}

INSTANTIATE_TEST_SUITE_P(
    Files, SaveMeetsAnother,
    testing::Values(
        // The other program's table has an entry of 5 points at place 1; the game's entry of one
        // point goes below it, and the tail the other kept stays.
        WaitCase{"TheTable", "TopTen.dat", TopTenOfZeros() + Tail, EntryScript(),
                 TopTenOfZeros().substr(13) + TopTenRecordBytes("BBB", 5) + Tail,
                 TopTenOfZeros().substr(26) + TopTenRecordBytes("ZED", 1) +
                     TopTenRecordBytes("BBB", 5) + Tail},
        // Of two editors saving one tour the later wins whole.
        WaitCase{"ATour", "TOUR.qtl", TwoLevelTour(), NewTourScript(), TwoLevelTour() + NewTour(),
                 NewTour()}),
    [](const auto& tested) { return std::string(tested.param.name); });

// A game of Unlimited Time with `pieces` pieces dropped across the well, so that none lands in
// the upper rows: at Easy each earns 1 point, at Normal 2, and the entry's score is known.
std::string GameScript(const std::string& name, bool normal, int pieces) {
    static const char* const moves[] = {"Left Left Left Left", "", "Right Right Right", "Left Left",
                                        "Right Right Right Right Right"};
    std::string script = std::string("Down Enter ") + (normal ? "Down " : "") + "Enter +100";
    for (int piece = 0; piece < pieces; ++piece) {
        script += std::string(" ") + moves[piece % 5] + " PgDn +100";
    }
    return script + " q +500 text:" + name + " Enter";
}

struct Game {
    std::string name;
    std::string script;
};

// Twenty rounds: one player at Normal, 2 to 20 points, the other at Easy, 1 to 19, each game
// beating the player's last, so that the ten best are the last five of each and no two scores
// are equal: the table they leave is one whatever order the saves came in.
std::vector<Game> PlayersGames(int player) {
    std::vector<Game> games;
    for (int game = 1; game <= 10; ++game) {
        const std::string name = std::string(player == 0 ? "AAA" : "BBB") + std::to_string(game);
        games.push_back({name, GameScript(name, player == 0, player == 0 ? game : 2 * game - 1)});
    }
    return games;
}

// The player's games, one after the other in the folder; what did not end well, by name.
std::vector<std::string> Play(const fs::path& dir, const std::vector<Game>& games) {
    std::vector<std::string> problems;
    for (const Game& game : games) {
        WriteBytes(dir / (game.name + ".keys"), game.script);
        const SimRun run =
            RunCommand(dir, {QUARRI_SIM_PATH, "--keys", game.name + ".keys", "--", "/nointro"});
        if (run.status != 0) {
            problems.push_back(game.name + ": " + run.err);
        }
    }
    return problems;
}

std::string TableAfterInTurn(const std::vector<Game>& first, const std::vector<Game>& second) {
    TempDir dir;
    WriteBytes(dir / "TopTen.dat", TopTenOfZeros());
    EXPECT_EQ(Play(dir.path(), first), std::vector<std::string>{});
    EXPECT_EQ(Play(dir.path(), second), std::vector<std::string>{});
    return ReadBytes(dir / "TopTen.dat");
}

// Two players at once in one folder, twenty rounds in all, every one an entry: whatever the order
// of their saves, the table ends as it does when they play in turn.
TEST(SharedFolder, TwoPlayersAtOnceLoseNoEntry) {
    const std::vector<Game> games[2] = {PlayersGames(0), PlayersGames(1)};
    const std::string expected = TableAfterInTurn(games[0], games[1]);
    ASSERT_EQ(TableAfterInTurn(games[1], games[0]), expected) << "the scores are not all apart";
    for (const char* name : {"AAA6", "AAA10", "BBB6", "BBB10"}) {
        ASSERT_NE(expected.find(name), std::string::npos) << name << " is not in the ten best";
    }
    TempDir dir;
    WriteBytes(dir / "TopTen.dat", TopTenOfZeros());
    std::vector<std::string> problems[2];
    std::thread first([&] { problems[0] = Play(dir.path(), games[0]); });
    std::thread second([&] { problems[1] = Play(dir.path(), games[1]); });
    first.join();
    second.join();
    EXPECT_EQ(problems[0], std::vector<std::string>{});
    EXPECT_EQ(problems[1], std::vector<std::string>{});
    EXPECT_EQ(ReadBytes(dir / "TopTen.dat"), expected);
}

// Two games of Unlimited Time, each one piece dropped into the table, and a dump once each
// entry is made.
const std::string FirstEntry =
    "Down Enter Enter +100 PgDn +100 q +500 text:A1 Enter +10 dump:one.json";
const std::string SecondEntry =
    " +300 Down Enter +100 Enter +100 PgDn +100 q +500 text:A2 Enter +10 dump:two.json +100";

std::string TableAfter(const std::string& script) {
    TempDir dir;
    WriteBytes(dir / "TopTen.dat", TopTenOfZeros());
    EXPECT_EQ(RunSim(dir.path(), script, {"/nointro"}).status, 0);
    return ReadBytes(dir / "TopTen.dat");
}

// The simulator started in the folder and killed outright `after` its start, wherever it is then.
void KillAfter(const fs::path& dir, std::chrono::microseconds after) {
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(dir.c_str()) != 0) {
            _exit(127);
        }
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execl(QUARRI_SIM_PATH, QUARRI_SIM_PATH, "--keys", "keys.txt", "--record", "run.qrp", "--",
              "/nointro", nullptr);
        _exit(127);
    }
    std::this_thread::sleep_for(after);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
}

// Killed at 200 moments of two games with entries, from before the first to after the last: the
// table is always whole and one the run saved, and holds every entry the run had made when it
// was killed, as its dumps show; the recording, where there is one yet, plays to where it was
// kept with those entries in it.
TEST(Killed, AtAnyMomentTheTableIsWholeWithEveryEntryMadeBefore) {
    const std::string script = FirstEntry + SecondEntry;
    const std::vector<std::string> tables = {TopTenOfZeros(), TableAfter(FirstEntry + " +100"),
                                             TableAfter(script)};
    ASSERT_NE(tables[1], tables[0]);
    ASSERT_NE(tables[2], tables[1]);
    TempDir dir;
    WriteBytes(dir / "keys.txt", script);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(RunSim(dir.path(), script, {"/nointro"}).status, 0);
    // The moments spread over a whole run and a little past it.
    const auto run = std::chrono::duration_cast<std::chrono::microseconds>(
        (std::chrono::steady_clock::now() - started) * 3 / 2);
    std::mt19937 moments(20270103);
    for (int kill = 0; kill < 200; ++kill) {
        WriteBytes(dir / "TopTen.dat", TopTenOfZeros());
        fs::remove(dir / "one.json");
        fs::remove(dir / "two.json");
        const auto after =
            std::chrono::microseconds(std::uniform_int_distribution<long>(0, run.count())(moments));
        KillAfter(dir.path(), after);
        const std::string table = ReadBytes(dir / "TopTen.dat");
        const auto saved = std::find(tables.begin(), tables.end(), table);
        const long entriesMade = fs::exists(dir / "two.json")   ? 2
                                 : fs::exists(dir / "one.json") ? 1
                                                                : 0;
        EXPECT_TRUE(saved != tables.end() && saved - tables.begin() >= entriesMade)
            << "killed " << after.count() << " us after the start, " << entriesMade
            << " entries made: a table the run never saved, or one without them";
        if (!fs::exists(dir / "run.qrp")) {
            EXPECT_EQ(entriesMade, 0) << "killed " << after.count() << " us after the start";
            continue;
        }
        const SimRun played =
            RunCommand(dir.path(), {QUARRI_SIM_PATH, "--play", "run.qrp", "--dump", "dump.json"});
        EXPECT_TRUE(played.status == 0 || played.status == 2) << played.err;
        for (const char* name : {"A1", "A2"}) {
            const bool made = name[1] - '0' <= entriesMade;
            EXPECT_TRUE(!made || played.dump.dump().find(std::string("\"") + name + "\"") !=
                                     std::string::npos)
                << "killed " << after.count() << " us after the start: " << name
                << " made but not in the recording";
        }
        fs::remove(dir / "run.qrp");
    }
}

} // namespace
