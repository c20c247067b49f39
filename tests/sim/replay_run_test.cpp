// quarri-sim --record and --play: a recorded run played again is the same run, a bad replay is
// refused in one line, and --frames keeps every changed picture with its moment.
#include "platform/backend/sim/key_script.h"
#include "platform/backend/sim/sim_machine.h"
#include "platform/replay.h"
#include "platform/replay_format.h"
#include "shell/entry.h"
#include "test_support.h"
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>

namespace {

namespace fs = std::filesystem;

// The path starts at the source folder given by the build, so it does not depend on where the test
// is started.
std::string Scenario(const char* name) {
    return ReadBytes(fs::path(QUARRI_SOURCE_DIR) / "tests" / "scenarios" / name);
}

// Empty text is refused explicitly, because all_of is true of an empty range; IsMoment relies on
// this to turn down a moment without minutes.
bool AllDigits(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "m:ss.cc", as the player reads a replay's moment.
bool IsMoment(const std::string& text) {
    const std::size_t colon = text.find(':');
    // From the colon on, ":ss.cc" is six characters, so "0:02.50" has its colon at 1 and a size of
    // 7. The size is checked first, which keeps the index and the substrings below inside the
    // text.
    return colon != std::string::npos && text.size() == colon + 6 &&
           AllDigits(text.substr(0, colon)) && AllDigits(text.substr(colon + 1, 2)) &&
           text[colon + 3] == '.' && AllDigits(text.substr(colon + 4));
}

// A run in folders of its own: `rec` where it is recorded, `play` where it is played back and
// `tmp`, the temporary folder of the playback.
class ReplayRun : public ::testing::Test {
  protected:
    // The two runs use the same relative file names, so each needs a folder of its own or the
    // playback would overwrite what it is compared with.
    void SetUp() override {
        for (const char* folder : {"rec", "play", "tmp"}) {
            fs::create_directory(dir / folder);
        }
    }
    // Records a run in `rec`. The replay's name is relative, so it always lands in rec/run.qrp,
    // where the tests look for it.
    SimRun Record(const std::string& script, const std::vector<std::string>& arguments,
                  std::vector<std::string> options = {}) {
        options.insert(options.end(), {"--record", "run.qrp"});
        return RunSim(dir / "rec", script, arguments, options);
    }
    // Plays a replay in `play`. Neither keys nor game arguments are passed, so both must come out
    // of the replay. Going through env sets TMPDIR for the child alone and leaves the test's own
    // environment as it is.
    SimRun Play(const fs::path& replay, std::vector<std::string> options = {}) {
        std::vector<std::string> argv = {"/usr/bin/env",  "TMPDIR=" + (dir / "tmp").string(),
                                         QUARRI_SIM_PATH, "--play",
                                         replay.string(), "--dump",
                                         "dump.json"};
        argv.insert(argv.end(), options.begin(), options.end());
        return RunCommand(dir / "play", argv);
    }

    TempDir dir;
};

// A run to record, with the table it starts from and the files its replay is expected to carry.
struct ReplayCase {
    const char* what;
    std::string script;
    std::vector<std::string> arguments;
    std::string topTen;              // TopTen.dat of the recorded run, none when empty
    std::vector<std::string> placed; // the files the replay holds
};

// GoogleTest prints a parameter with this operator, so a failure names the case instead of dumping
// its bytes.
std::ostream& operator<<(std::ostream& out, const ReplayCase& c) {
    return out << c.what;
}

// ReplayRun is already a test fixture, so only the parameter part is added; TestWithParam would
// bring in a second Test base.
class RecordThenPlay : public ReplayRun, public ::testing::WithParamInterface<ReplayCase> {};

TEST_P(RecordThenPlay, GivesTheSameDumpPictureAndSound) {
    const ReplayCase& c = GetParam();
    if (!c.topTen.empty()) {
        WriteBytes(dir / "rec" / "TopTen.dat", c.topTen);
    }
    const std::vector<std::string> outputs = {"--screenshot", "end.png", "--wav", "end.wav"};
    const SimRun recorded = Record(c.script, c.arguments, outputs);
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    const SimRun played = Play(dir / "rec" / "run.qrp", outputs);
    ASSERT_EQ(played.status, 0) << played.err;
    EXPECT_EQ(played.err, "");
    EXPECT_EQ(played.dump, recorded.dump);
    EXPECT_EQ(ReadBytes(dir / "play" / "end.png"), ReadBytes(dir / "rec" / "end.png"));
    EXPECT_EQ(ReadBytes(dir / "play" / "end.wav"), ReadBytes(dir / "rec" / "end.wav"));
    // The game's own files were read and written in a folder of the playback, now gone.
    EXPECT_EQ(FilesIn(dir / "play"), (std::vector<std::string>{"dump.json", "end.png", "end.wav"}));
    EXPECT_TRUE(fs::is_empty(dir / "tmp"));
    std::vector<std::string> placed;
    for (const ReplayFile& file : ReadReplayFile((dir / "rec" / "run.qrp").string()).files) {
        placed.push_back(file.name);
    }
    EXPECT_EQ(placed, c.placed);
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, RecordThenPlay,
    ::testing::Values(
        ReplayCase{"a round with a row cleared",
                   Scenario("clear_one_row.keys"),
                   {"/nointro", "/only", "1"},
                   "",
                   {}},
        // Both files, the table and the tour, are the run's own: nothing needs keeping.
        ReplayCase{"the editor saving a tour that is then played",
                   Scenario("editor_tour.keys"),
                   {"/nointro", "/only", "1"},
                   "",
                   {}},
        // The recorded run's table is in the replay, so the score enters it in the playback too.
        ReplayCase{"a top-ten entry",
                   EntryThenExitScript(),
                   {"/nointro"},
                   TopTenOfZeros(),
                   {"TopTen.dat"}},
        ReplayCase{"a name typed after keys left waiting, with extended keys among its letters",
                   NameAfterWaitingKeysScript(),
                   {"/nointro"},
                   TopTenOfZeros(),
                   {"TopTen.dat"}}));

// Recorded of the same script by the build before the name entry left out the keys waiting at
// its box and the extended keys typed in it, where the name came out as "Q\0H\0Qab\0c". The
// calls into the machine are the same, so it plays to its end as today's run of the script.
TEST_F(ReplayRun, ARunRecordedBeforeTheNameTookOnlyItsCharactersPlaysAsTheScriptDoesNow) {
    WriteBytes(dir / "rec" / "TopTen.dat", TopTenOfZeros());
    const SimRun today = RunSim(dir / "rec", NameAfterWaitingKeysScript(), {"/nointro"});
    ASSERT_EQ(today.status, 0) << today.err;
    const SimRun played = Play(fs::path(QUARRI_SOURCE_DIR) / "tests/sim/earlier_name_entry.qrp");
    ASSERT_EQ(played.status, 0) << played.err;
    EXPECT_EQ(played.err, "");
    EXPECT_EQ(played.dump, today.dump);
    EXPECT_EQ(played.dump["top_ten"][0]["name"], "ac");
}

TEST_F(ReplayRun, TheLongestTimeOfTheRecordedRunEndsItsPlaybackAsIt) {
    // The limit is given to the recording only. Play passes none, so the playback can end with 124
    // only if the replay carries the limit.
    const SimRun recorded = Record("Down Enter Enter", {}, {"--max-time", "30"});
    ASSERT_EQ(recorded.status, 124) << recorded.err;
    const SimRun played = Play(dir / "rec" / "run.qrp");
    EXPECT_EQ(played.status, 124) << played.err;
    EXPECT_EQ(played.dump, recorded.dump);
    EXPECT_EQ(played.dump["end"], "max-time");
}

// A frame that cannot be written is the line of that failure, not a replay taken for another
// run: the playback goes to its end, with the outputs the other options ask for.
TEST_F(ReplayRun, FramesThatCannotBeWrittenAreSaidSoAndThePlaybackGoesOn) {
    ASSERT_EQ(Record("+150 Down Enter Enter +200 Left +50 PgDn +100 q", {"/nointro"}).status, 0);
    const SimRun played = Play(dir / "rec" / "run.qrp", {"--frames", "/proc/self"});
    EXPECT_EQ(played.status, 101) << played.err;
    EXPECT_EQ(played.err.rfind("quarri-sim: run-time error 101 (disk write error) while trying to "
                               "write the picture /proc/self/000001-",
                               0),
              0u)
        << played.err;
    EXPECT_EQ(std::count(played.err.begin(), played.err.end(), '\n'), 1) << played.err;
    EXPECT_EQ(played.dump["end"], "idle");
}

TEST_F(ReplayRun, FramesAreEveryChangedPictureWithItsMomentAlikeInTheRunAndItsPlayback) {
    const std::vector<std::string> outputs = {"--frames", "frames", "--screenshot", "end.png"};
    ASSERT_EQ(
        Record("+150 Down Enter Enter +200 Left +50 PgDn +100 q", {"/nointro"}, outputs).status, 0);
    ASSERT_EQ(Play(dir / "rec" / "run.qrp", outputs).status, 0);
    const std::vector<std::string> frames = FilesIn(dir / "play" / "frames");
    EXPECT_EQ(FilesIn(dir / "rec" / "frames"), frames);
    ASSERT_GT(frames.size(), 10u);
    long previousMs = -1;
    int number = 0;
    for (const std::string& frame : frames) {
        // NNNNNN-MMMMMMM.png: the number and the moment
        ASSERT_TRUE(frame.size() == 18 && AllDigits(frame.substr(0, 6)) && frame[6] == '-' &&
                    AllDigits(frame.substr(7, 7)) && frame.substr(14) == ".png")
            << frame;
        EXPECT_EQ(std::stoi(frame.substr(0, 6)), ++number) << frame;
        EXPECT_GT(std::stol(frame.substr(7, 7)), previousMs) << frame;
        previousMs = std::stol(frame.substr(7, 7));
        EXPECT_EQ(ReadBytes(dir / "play" / "frames" / frame),
                  ReadBytes(dir / "rec" / "frames" / frame))
            << frame;
    }
    EXPECT_EQ(ReadBytes(dir / "play" / "frames" / *frames.rbegin()),
              ReadBytes(dir / "play" / "end.png"))
        << "the last frame is the picture the run ended with";
    for (auto it = frames.begin(); std::next(it) != frames.end(); ++it) {
        EXPECT_NE(ReadBytes(dir / "play" / "frames" / *it),
                  ReadBytes(dir / "play" / "frames" / *std::next(it)))
            << *it << " and the frame after it are the same picture";
    }
}

// Bytes of the entry run's replay, made into a bad one.
struct BadPlayCase {
    const char* what;
    // A plain function pointer, which the lambdas in the table convert to because they capture
    // nothing. It gets the bytes of a good replay and returns the bad ones.
    std::string (*spoil)(const std::string& replay);
    // What follows the file name in the error line, without the newline.
    std::string message;
};

std::ostream& operator<<(std::ostream& out, const BadPlayCase& c) {
    return out << c.what;
}

class BadReplayPlayed : public ReplayRun, public ::testing::WithParamInterface<BadPlayCase> {};

TEST_P(BadReplayPlayed, IsRefusedInOneLineNamingTheFileWithStatus2) {
    // The entry script needs a table to enter its score in, and a good replay must exist before it
    // can be spoiled.
    WriteBytes(dir / "rec" / "TopTen.dat", TopTenOfZeros());
    ASSERT_EQ(Record(EntryThenExitScript(), {"/nointro"}).status, 0);
    WriteBytes(dir / "bad.qrp", GetParam().spoil(ReadBytes(dir / "rec" / "run.qrp")));
    const SimRun played = Play(dir / "bad.qrp");
    EXPECT_EQ(played.status, 2);
    // The whole error output, so a second line or a missing file name fails.
    EXPECT_EQ(played.err,
              "quarri-sim: " + (dir / "bad.qrp").string() + ": " + GetParam().message + "\n");
    // Not even the dump asked for on the command line is written.
    EXPECT_TRUE(fs::is_empty(dir / "play")) << "no game was played";
    EXPECT_TRUE(fs::is_empty(dir / "tmp"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadReplayPlayed,
    ::testing::Values(
        BadPlayCase{"cut short", [](const std::string& r) { return r.substr(0, r.size() - 1); },
                    "cut short"},
        BadPlayCase{"damaged",
                    [](const std::string& r) {
                        std::string bad = r;
                        // Flipping one bit always changes the byte. The size stays the same, so
                        // this case is told apart from the one cut short.
                        bad[bad.size() - 3] = static_cast<char>(bad[bad.size() - 3] ^ 1);
                        return bad;
                    },
                    "damaged (its inputs do not unpack)"},
        BadPlayCase{"of another format",
                    [](const std::string& r) {
                        std::string bad = r;
                        // The format number is read from this byte, and the 9 comes back in the
                        // message.
                        bad[8] = 9;
                        return bad;
                    },
                    "of replay format 9, and this program plays format 1"},
        BadPlayCase{"a key script", [](const std::string&) { return EntryThenExitScript(); },
                    "not a replay of Quarrifex"}));

TEST_F(ReplayRun, AMissingReplayIsRefusedInOneLine) {
    // Nothing was recorded, so the reason in the message is the system's own text for a file that
    // does not exist.
    const SimRun played = Play(dir / "none.qrp");
    EXPECT_EQ(played.status, 2);
    EXPECT_EQ(played.err, "quarri-sim: " + (dir / "none.qrp").string() +
                              ": cannot be read (No such file or directory)\n");
}

// The same replay with other game arguments: the game asks for other inputs than were kept.
TEST_F(ReplayRun, AReplayThisProgramDoesNotPlayAsRecordedIsRefusedWhereItParts) {
    WriteBytes(dir / "rec" / "TopTen.dat", TopTenOfZeros());
    ASSERT_EQ(Record(EntryThenExitScript(), {"/nointro"}).status, 0);
    LoadedReplay replay = ReadReplayFile((dir / "rec" / "run.qrp").string());
    // The kept inputs stay as they were and only the arguments change, which makes the game part
    // from the recording.
    replay.header.gameArguments = {"/nointro", "/nosound"};
    WriteBytes(dir / "other.qrp", EncodeReplay(replay));
    // Changed after other.qrp is written, so that file still names this program's version and only
    // older.qrp gets the added note.
    replay.header.programVersion = "0.0.1";
    WriteBytes(dir / "older.qrp", EncodeReplay(replay));
    const SimRun older = Play(dir / "older.qrp");
    EXPECT_EQ(older.status, 2);
    EXPECT_NE(older.err.find(" (it was recorded by version 0.0.1)\n"), std::string::npos)
        << older.err;
    const SimRun played = Play(dir / "other.qrp");
    EXPECT_EQ(played.status, 2);
    const std::string start =
        "quarri-sim: " + (dir / "other.qrp").string() + ": replay does not match this program at ";
    // Fatal, because the moment is cut out behind this prefix.
    ASSERT_EQ(played.err.substr(0, start.size()), start);
    // The last character is the newline, so one less is taken and IsMoment sees only the moment
    // itself.
    EXPECT_TRUE(IsMoment(played.err.substr(start.size(), played.err.size() - start.size() - 1)))
        << played.err;
    EXPECT_EQ(played.err.back(), '\n');
    EXPECT_EQ(played.dump["end"], "replay-diverges");
    EXPECT_TRUE(fs::is_empty(dir / "tmp"));
}

// A replay taken in the middle of a run ends there: the game asks for more than it holds.
TEST_F(ReplayRun, AReplayThatEndsBeforeTheGameDoesSaysWhere) {
    // Static so that the writer below, a lambda without captures, can still assign to it.
    static std::string cut;
    {
        TempDir recordIn;
        // 12 hours in milliseconds, 43,200,000, is the time of day here and in SimStart; the
        // replay must name the same start as the run it records.
        StartRecording({QUARRI_VERSION, {"/nointro"}, 0, 12u * 3600 * 1000});
        SimStart(12u * 3600 * 1000, 60'000,
                 ParseKeyScript("Down Enter Enter +250 dump:cut +50 PgDn +100 q"));
        // The dump due after 250 hundredths is not written. Its writer takes the replay as it
        // stands at that moment instead, while the run goes on.
        SetSimDumpWriter([](const std::string&) { cut = ReplayFileBytes(0); });
        // Running out of keys or time ends the simulated run by an exception, which is an expected
        // end here.
        try {
            RunAndReport({"/nointro"});
        } catch (const SimStop&) {
        }
        // The recording and the writer belong to the whole process, so both are taken down before
        // another test can run into them.
        StopReplay();
        SetSimDumpWriter(nullptr);
    }
    WriteBytes(dir / "cut.qrp", cut);
    const SimRun played = Play(dir / "cut.qrp");
    EXPECT_EQ(played.status, 2);
    // The cut was made at 250 hundredths, 2500 ms, which reads 0:02.50.
    EXPECT_EQ(played.err,
              "quarri-sim: " + (dir / "cut.qrp").string() + ": replay ends early at 0:02.50\n");
    EXPECT_EQ(played.dump["end"], "replay-ends-early");
    EXPECT_EQ(played.dump["elapsed_ms"], 2500);
}

} // namespace
