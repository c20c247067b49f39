// quarri-sim as a whole: how runs end, their statuses, snapshots, the dump and determinism.
#include "app/sim/sim_options.h"
#include "platform/backend/sim/key_script.h"
#include "platform/backend/sim/sim_machine.h"
#include "platform/keyboard.h"
#include "test_support.h"
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace {

TEST(SimRun, ExitFromTheMainMenuEndsTheProgramWithStatusZero) {
    TempDir dir;
    // Up from the first menu item wraps round to Exit. The script counts time in hundredths of a
    // second, so +250 holds the key back for 2500 ms.
    SimRun run = RunSim(dir.path(), "+250 Up Enter", {"/nointro"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.dump["end"], "exit");
    EXPECT_EQ(run.dump["exit_code"], 0);
    EXPECT_EQ(run.dump["keys_left"], 0);
    EXPECT_GE(run.dump["elapsed_ms"].get<int>(), 2500);
}

// With an empty script the game comes to ask for a key that will never arrive. The run ends there
// as idle, and this counts as success, unlike running out of time.
TEST(SimRun, NoKeyLeftIsIdle) {
    TempDir dir;
    SimRun run = RunSim(dir.path(), "", {});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.dump["end"], "idle");
}

TEST(SimRun, MaxTimeEndsWith124) {
    TempDir dir;
    // The key is due at 10 s and the limit is 2.5 s, so the key is still unread when the run
    // stops. That is why keys_left is 1 and the elapsed time lies just past the limit, not at it.
    SimRun run = RunSim(dir.path(), "+1000 x", {}, {"--max-time", "2.5"});
    EXPECT_EQ(run.status, 124);
    EXPECT_EQ(run.dump["end"], "max-time");
    EXPECT_EQ(run.dump["keys_left"], 1);
    EXPECT_GT(run.dump["elapsed_ms"].get<int>(), 2500);
}

TEST(SimMachine, PollingWithoutTimeIsStuck) {
    ResetMachine();
    try {
        // Nothing in this loop moves the simulated clock. With <= it makes StuckPolls + 1 polls,
        // enough to go past the bound, and the stop has its own status, 125, so it can't be
        // mistaken for the 124 of --max-time.
        for (std::uint64_t i = 0; i <= StuckPolls; ++i) {
            KeyPressed();
        }
        // FAIL returns from the test and doesn't throw a SimStop, so the catch below can't swallow
        // it.
        FAIL() << "never stuck";
    } catch (const SimStop& stop) {
        EXPECT_EQ(stop.reason, "stuck");
        EXPECT_EQ(stop.status, 125);
    }
}

TEST(SimMachine, AWaitBetweenPollsIsNotStuck) {
    ResetMachine();
    // More polls in total than the bound allows, but the clock moves by 1 ms after the first poll
    // and then after each further million. The count of polls without time has to start again at
    // each of these. The million must stay below StuckPolls, or this loop would be stopped as
    // well.
    for (std::uint64_t i = 0; i < StuckPolls + 10; ++i) {
        KeyPressed();
        if (i % 1000000 == 0) {
            SimAdvance(1);
        }
    }
    // Getting here is the check: a SimStop thrown by KeyPressed would leave the test and fail it.
    SUCCEED();
}

TEST(SimMachine, ReadKeyJumpsToTheNextKeyAndKeepsSnapshotsInOrder) {
    TempDir dir;
    ResetMachine(TimeMs(23, 59, 59, 0));
    // The snapshot is due at 1000 ms and the key at 2000 ms. From 23:59:59.00, two seconds lead to
    // 00:00:01.00, which is the 1000 ms expected of the time of day, while the elapsed time goes
    // on counting and doesn't wrap.
    SimStart(TimeMs(23, 59, 59, 0), 100000, ParseKeyScript("+100 shot:a.png +100 Up"));
    EXPECT_FALSE(KeyPressed());
    // Up is an extended key and takes two reads: a 0 first, then its scan code 72. The first read
    // makes the jump in time and takes the snapshot it passes on the way.
    EXPECT_EQ(ReadKey(), 0);
    EXPECT_EQ(SimElapsedMs(), 2000u);
    EXPECT_EQ(SimTimeOfDayMs(), 1000u) << "the clock runs past midnight";
    EXPECT_TRUE(std::filesystem::exists(dir / "a.png"));
    EXPECT_EQ(ReadKey(), 72);
    EXPECT_THROW(ReadKey(), SimStop);
}

TEST(SimMachine, AKeyDueWithASnapshotIsReadBeforeLaterSnapshots) {
    TempDir dir;
    ResetMachine();
    // The first snapshot, x and y all fall due at 100 ms, the second snapshot at 200 ms. Reading x
    // must not run the clock on to 200 ms just because the snapshots there are next in the script
    // after the keys.
    SimStart(0, 100000, ParseKeyScript("+10 shot:a.png x y +10 shot:b.png"));
    EXPECT_EQ(ReadKey(), 'x');
    EXPECT_EQ(SimElapsedMs(), 100u);
    EXPECT_FALSE(std::filesystem::exists(dir / "b.png")) << "the later snapshot is still ahead";
    EXPECT_EQ(ReadKey(), 'y');
    // No key is left, yet this read still goes through the rest of the script before it stops,
    // which is what writes b.png.
    EXPECT_THROW(ReadKey(), SimStop);
    EXPECT_TRUE(std::filesystem::exists(dir / "b.png"));
}

TEST(SimRun, SnapshotsAndTheDumpKeys) {
    TempDir dir;
    SimRun run =
        RunSim(dir.path(),
               "+10 dump:early.json shot:early.png +10 Down Enter Enter +100 a +10 q +500 Up Enter",
               {"/hq", "10", "/mode2", "/nosound", "/only", "3"},
               {"--time", "08:30:15.25", "--screenshot", "final.png"});
    ASSERT_EQ(run.status, 0);
    nlohmann::json early = nlohmann::json::parse(ReadBytes(dir / "early.json"));
    EXPECT_EQ(early["end"], "running");
    EXPECT_TRUE(early["exit_code"].is_null());
    // The seven are Down, Enter, Enter, a, q, Up and Enter. Snapshots and dumps in the script are
    // not counted as keys.
    EXPECT_EQ(early["keys_left"], 7);
    EXPECT_TRUE(std::filesystem::exists(dir / "early.png"));
    EXPECT_TRUE(std::filesystem::exists(dir / "final.png"));
    // Only the presence of these keys is checked, so that one renamed or dropped is reported by
    // its name. The values of some follow below.
    const char* keys[] = {"end",          "exit_code",       "clock",          "elapsed_ms",
                          "well",         "stack_top",       "score",          "lines_done",
                          "round_failed", "topped_out",      "landed",         "current_piece",
                          "next_piece",   "piece_cells",     "difficulty",     "tour_file",
                          "tour_level",   "level_goal",      "level_rallenty", "last_level",
                          "top_ten",      "top_ten_changed", "sound_on",       "cell_width",
                          "cell_height",  "panel_rgb",       "only_piece",     "skip_intro",
                          "small_mode",   "palette",         "keys_left"};
    for (const char* key : keys) {
        EXPECT_TRUE(run.dump.contains(key)) << key;
    }
    // A const reference, because operator[] on a json that isn't const adds a null member for a
    // key it lacks, where a lookup should only look.
    const nlohmann::json& d = run.dump;
    // The start at 15.25 s plus the +10 of the script, a tenth of a second, gives 15.35.
    EXPECT_EQ(early["clock"], "08:30:15.35") << "a snapshot is taken at its own moment";
    EXPECT_EQ(d["cell_height"], 10);
    EXPECT_EQ(d["cell_width"], 21);
    EXPECT_EQ(d["panel_rgb"], nlohmann::json::parse("[0, 30, 30]"));
    EXPECT_EQ(d["sound_on"], 0);
    EXPECT_EQ(d["only_piece"], 3);
    EXPECT_EQ(d["stack_top"], 22);
    // An ASSERT, since the next line reads the first row and needs it to exist.
    ASSERT_EQ(d["well"].size(), 22u);
    EXPECT_EQ(d["well"][0], "..........") << "the well is cleared after the round";
    EXPECT_EQ(d["current_piece"], 3) << "/only 3 makes every piece a J";
    EXPECT_EQ(d["next_piece"], 7) << "a makes the next piece an O";
    EXPECT_EQ(d["difficulty"], 1) << "Easy, the first item";
    EXPECT_EQ(d["round_failed"], 1);
    EXPECT_EQ(d["top_ten"].size(), 10u);
    EXPECT_EQ(d["palette"].size(), 16u);
    EXPECT_EQ(d["palette"][1], nlohmann::json::parse("[0, 0, 42]"));
}

TEST(SimRun, SameArgumentsGiveTheSameRun) {
    TempDir dir;
    std::vector<std::string> options = {"--screenshot", "s.png", "--wav", "s.wav"};
    SimRun first = RunSim(dir.path(), "+37 a +5 Left", {"/386"}, options);
    // Both runs write to the same names, so the first results have to be read before the second
    // run overwrites them. The second run also finds the top-ten table already made by the first,
    // and must come out the same regardless.
    std::string png = ReadBytes(dir / "s.png");
    std::string wav = ReadBytes(dir / "s.wav");
    SimRun second = RunSim(dir.path(), "+37 a +5 Left", {"/386"}, options);
    EXPECT_EQ(first.dump, second.dump);
    EXPECT_EQ(png, ReadBytes(dir / "s.png"));
    EXPECT_EQ(wav, ReadBytes(dir / "s.wav"));
    // Two empty strings would compare equal, so this keeps the comparison of the pictures from
    // passing on nothing.
    EXPECT_FALSE(png.empty());
}

// The message is looked for anywhere in the error output, so a case can give just the fragment
// that tells its refusal from others.
struct UsageCase {
    std::vector<std::string> options;
    std::string message;
};

class SimUsageTest : public ::testing::TestWithParam<UsageCase> {};

TEST_P(SimUsageTest, BadOptionsAreRefusedWithStatus2) {
    TempDir dir;
    SimRun run = RunSim(dir.path(), "", {}, GetParam().options);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
    // The game makes this table at its first start, so its absence shows that the options were
    // refused before any game began.
    EXPECT_FALSE(std::filesystem::exists(dir / "TopTen.dat")) << "the game must not start";
}

// Some cases sit right at an edge: a scale of 5 where 4 is the largest, a number with a letter
// after it, a time without its hundredths, and a video name that is nothing but its ending.
// /dev/zero has no end, so it has to be refused by its kind and not by reading it.
INSTANTIATE_TEST_SUITE_P(
    Table, SimUsageTest,
    ::testing::Values(UsageCase{{"--bogus"}, "unknown option"},
                      UsageCase{{"--time", "25:00:00.00"}, "--time"},
                      UsageCase{{"--time", "12:00:00"}, "--time"},
                      UsageCase{{"--max-time", "-1"}, "--max-time"},
                      UsageCase{{"--max-time", "soon"}, "--max-time"},
                      UsageCase{{"--keys", "missing.txt"}, "missing.txt"},
                      UsageCase{{"--keys", "/dev/zero"}, "not a regular file"},
                      UsageCase{{"--keys", "."}, "not a regular file"},
                      UsageCase{{"--play", "a.qrp", "--keys", "k.txt"}, "--play takes no --keys"},
                      UsageCase{{"--play", "a.qrp", "--record", "b.qrp"}, "--play takes no --keys"},
                      UsageCase{{"--record", ""}, "--record needs a name"},
                      UsageCase{{"--play", "a.qrp", "--time", "10:00:00.00"}, "--play takes no"},
                      UsageCase{{"--play", "a.qrp", "--video", "run.avi"},
                                "--video takes a name ending in .webm or .mp4, not 'run.avi'"},
                      UsageCase{{"--play", "a.qrp", "--video", ".webm"}, "--video takes a name"},
                      UsageCase{{"--video", "run.webm"}, "--video makes a video of a replay"},
                      UsageCase{{"--play", "a.qrp", "--video", "a.mp4", "--video-scale", "5"},
                                "--video-scale takes a whole number from 1 to 4, not '5'"},
                      UsageCase{{"--play", "a.qrp", "--video", "a.mp4", "--video-scale", "2x"},
                                "--video-scale takes"},
                      UsageCase{{"--play", "a.qrp", "--video-scale", "2"},
                                "--video-scale is the scale of a --video"}));

// The program's version, then the game's own as the title's last line shows it; no game starts.
TEST(SimRun, VersionNamesTheProgramsAndTheGamesOwn) {
    TempDir dir;
    // No file called none exists in the new folder. The run succeeds all the same, so --version is
    // answered before the key script is opened.
    const SimRun run = RunCommand(dir.path(), {QUARRI_SIM_PATH, "--version", "--keys", "none"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "quarri-sim " QUARRI_VERSION "\nQuarrifex Version 1.1 13-12-1996\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{});
}

// The bound is 1024 KiB, and the letters alone fill it. The five characters of the "text:" in
// front take the script over.
TEST(SimRun, AKeyScriptPastItsLargestSizeIsRefusedInOneLine) {
    TempDir dir;
    // One text: token a mebibyte long, just past the bound.
    const SimRun run = RunSim(dir.path(), "text:" + std::string(MaxKeyScriptBytes, 'a'), {});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("larger than 1024 KiB"), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

TEST(SimRun, AnEmptyKeyScriptIsAScriptOfNoKeys) {
    TempDir dir;
    const SimRun run = RunSim(dir.path(), " # nothing but a comment\n", {"/nointro"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.dump["end"], "idle");
    WriteBytes(dir / "empty.txt", "");
    // Started directly and without --dump, so only the status can be checked for the file of no
    // bytes.
    const SimRun empty =
        RunCommand(dir.path(), {QUARRI_SIM_PATH, "--keys", "empty.txt", "--", "/nointro"});
    EXPECT_EQ(empty.status, 0) << empty.err;
}

// Unlimited Time at Easy, one piece dropped for a point, the name typed; then no key is left.
TEST(SimRun, AnEntryIsSavedWhenTheRunEndsIdle) {
    TempDir dir;
    // In a table of zeros a single point beats all ten places, so the entry goes in at place 1.
    WriteBytes(dir / "TopTen.dat", TopTenOfZeros());
    const SimRun run = RunSim(dir.path(), EntryScript(), {"/nointro"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.dump["end"], "idle");
    // A record takes 13 bytes and the file holds place 10 first, so place 1 starts at 9 * 13 =
    // 117. The name is stored with its length in front, here 3. The hex escape ends at Z because Z
    // is no hex digit; a name starting with A to F would be drawn into it.
    EXPECT_EQ(ReadBytes(dir / "TopTen.dat").substr(117, 4), std::string("\x03ZED", 4));
}

TEST(SimRun, AScriptErrorNamesFileAndLine) {
    TempDir dir;
    SimRun run = RunSim(dir.path(), "Enter\nEnterr\n", {});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("keys.txt: line 2"), std::string::npos) << run.err;
}

TEST(SimOptions, AnOptionWithoutItsValueIsRefused) {
    EXPECT_THROW(ParseSimArguments({"--wav"}), UsageError);
    // After "--" everything belongs to the game. The "--time" there has no value, as "--wav" above
    // has none, but it is passed on and not refused.
    SimOptions o = ParseSimArguments({"--keys", "k", "--", "/386", "--time"});
    EXPECT_EQ(o.keysFile, "k");
    EXPECT_EQ(o.gameArguments, (std::vector<std::string>{"/386", "--time"}));
}

TEST(SimOptions, TimeOfDayFormat) {
    EXPECT_EQ(ParseTimeOfDay("00:00:00.00"), 0u);
    // The last moment of the day that is accepted. The fourth number given to TimeMs is in
    // hundredths, as in the text.
    EXPECT_EQ(ParseTimeOfDay("23:59:59.99"), TimeMs(23, 59, 59, 99));
    // The three refusals are a minute out of range, an hour of one digit, and a letter where the
    // last digit belongs.
    EXPECT_FALSE(ParseTimeOfDay("12:60:00.00"));
    EXPECT_FALSE(ParseTimeOfDay("1:00:00.00"));
    EXPECT_FALSE(ParseTimeOfDay("12:00:00.0x"));
}

// Shared by the two suites below. The name becomes the end of the test's name, so it may hold only
// letters, digits and underscores and must differ from case to case.
struct OutputCase {
    const char* name;
    const char* option;
    const char* file;
};

class FullDisk : public testing::TestWithParam<OutputCase> {};

// Each output the run asks for is written whole or not at all: on a full disk one line names it,
// and nothing of it is left, not even a hidden part. F12 in the window writes its pictures the
// same way.
TEST_P(FullDisk, AnOutputThatCannotBeWrittenWholeLeavesNothing) {
    TempDir dir;
    // The table the game makes at its first start, there before the disk fills.
    ASSERT_EQ(RunSim(dir.path(), "", {"/nointro"}).status, 0);
    // The first run left its dump here. It has to go, or the list of files at the end would hold
    // more than the table.
    std::filesystem::remove(dir / "dump.json");
    const SimRun run = RunCommand(
        dir.path(), {QUARRI_SIM_PATH, "--max-time", "1", GetParam().option, GetParam().file, "--"},
        {.bytes = 200});
    // The failed write decides the status, in place of the one the run itself would have ended
    // with.
    EXPECT_EQ(run.status, 101) << run.err;
    // Searching backwards from position 0 can only match at the very start, so this asks whether
    // the text begins with the phrase.
    EXPECT_EQ(run.err.rfind("quarri-sim: run-time error 101", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(GetParam().file), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"TopTen.dat"});
}

const auto Outputs = testing::Values(OutputCase{"Screenshot", "--screenshot", "shot.png"},
                                     OutputCase{"Dump", "--dump", "state.json"},
                                     OutputCase{"Sound", "--wav", "sound.wav"});
// A generic lambda, since gtest hands it the parameter wrapped in its own info type. The first
// case ends in /Screenshot instead of /0.
const auto OutputName = [](const auto& tested) { return std::string(tested.param.name); };
INSTANTIATE_TEST_SUITE_P(Outputs, FullDisk, Outputs, OutputName);

class NotAFile : public testing::TestWithParam<OutputCase> {};

// An output named after a pipe (or a device, a socket) is refused with one line and the pipe
// stays: writing beside it and renaming would have put a file in its place, and run as root the
// same over /dev/full would have replaced the device.
TEST_P(NotAFile, AnOutputOverAPipeIsRefusedAndThePipeStays) {
    TempDir dir;
    // Nobody reads from this pipe, so a plain open for writing would wait for ever. The run coming
    // back at all is part of what is tested.
    ASSERT_EQ(mkfifo((dir / GetParam().file).c_str(), 0600), 0);
    const SimRun run = RunCommand(
        dir.path(), {QUARRI_SIM_PATH, "--max-time", "1", GetParam().option, GetParam().file, "--"});
    EXPECT_EQ(run.status, 5) << run.err;
    EXPECT_EQ(run.err.rfind("quarri-sim: run-time error 5", 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_TRUE(std::filesystem::is_fifo(dir / GetParam().file));
    // The table shows that the game did start and only the output was refused. It is listed first
    // because a capital T sorts before the small s of the three output names.
    EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"TopTen.dat", GetParam().file}));
}

INSTANTIATE_TEST_SUITE_P(Outputs, NotAFile, Outputs, OutputName);

} // namespace
