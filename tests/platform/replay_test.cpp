// Replays: the .qrp file read back as written and refused when it is not whole, and the machine's
// answers kept and given back call for call.
#include "platform/backend/sim/key_script.h"
#include "platform/backend/sim/sim_machine.h"
#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/random.h"
#include "platform/replay.h"
#include "platform/replay_format.h"
#include "platform/speaker.h"
#include "test_support.h"
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The fields not given here keep their defaults; tests that need a count, a check or a call set
// them on the result.
InputRecord Entry(RecordKind kind, std::uint64_t momentMs, std::vector<std::uint8_t> codes = {}) {
    InputRecord record;
    record.kind = kind;
    record.momentMs = momentMs;
    record.codes = std::move(codes);
    return record;
}

// The value is a time of day in milliseconds, but nothing here holds it below a day's 86'400'000,
// so a test can also write the largest a field can take.
InputRecord TimeRead(std::uint64_t momentMs, std::uint32_t value) {
    InputRecord record = Entry(RecordKind::TimeRead, momentMs);
    record.value = value;
    return record;
}

// The moment, 2^40 ms, is not below that of any entry the tests put before it, so the end never
// steps back in time. A test that cares about the run's length sets its own.
InputRecord EndEntry(int status, const std::string& reason = "") {
    InputRecord record = Entry(RecordKind::End, 1ull << 40);
    record.status = status;
    record.reason = reason;
    return record;
}

// One writer takes all the entries in order. The result is the plain input stream that
// EncodeReplay packs, so tests can also hand over bytes written by hand in its place.
std::string Records(const std::vector<InputRecord>& entries) {
    RecordWriter writer;
    for (const InputRecord& entry : entries) {
        writer.Add(entry);
    }
    return writer.Bytes();
}

// The smallest replay that still has a part of each sort: arguments, a file with bytes, an empty
// file, a time read, an extended key of two codes, and an end. The damage tests start from its
// bytes.
LoadedReplay SmallReplay() {
    LoadedReplay replay;
    replay.header = {"0.1.0", {"/nointro", "/only", "1"}, 1'800'000'000, 43'200'000};
    replay.files = {{"TopTen.dat", std::string(130, '\x07')}, {"a.qtl", ""}};
    replay.records = Records(
        {TimeRead(1, 43'200'000), Entry(RecordKind::WaitForKey, 500, {0, 72}), EndEntry(0)});
    return replay;
}

// Gives the words of the refusal, or "read" when there was none, so that one comparison covers
// both outcomes. Only ReplayError is caught; anything else thrown escapes and fails the test.
std::string ReasonOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const ReplayError& e) {
        return e.what();
    }
    return "read";
}

std::string DecodeReason(const std::string& bytes) {
    return ReasonOf([&bytes] { DecodeReplay(bytes); });
}

// The entries pass through both layers: the writer and reader of the input stream, and the packing
// of the whole file around it.
TEST(ReplayFormat, EveryKindOfEntryComesBackAsWritten) {
    InputRecord check = Entry(RecordKind::Check, 3000);
    check.check = ReplayCheck::FileOpened;
    check.value = 1;
    InputRecord interrupt = Entry(RecordKind::Interrupt, 3100, {'q'});
    interrupt.call = RecordKind::Wait;
    InputRecord counted = Entry(RecordKind::Tone, 3100, {27});
    // This entry and the interrupt share moment 3100, so two entries with no time between them
    // must come back as two.
    counted.skipped = 123456;
    const std::vector<InputRecord> entries = {
        TimeRead(0, 86'399'990),              // just before midnight
        TimeRead(12, 2),                      // and after it
        TimeRead(12, 0xFFFFFFFF),             // the largest value a read can give
        Entry(RecordKind::Poll, 40, {0, 81}), // an extended key
        Entry(RecordKind::Pushed, 40, {'a'}), // between calls
        check,
        counted,
        interrupt,
        Entry(RecordKind::WaitForKey, 1ull << 40, {13}), // past a year of play
        EndEntry(-3, "max-time")};
    LoadedReplay replay = SmallReplay();
    replay.records = Records(entries);
    const LoadedReplay back = DecodeReplay(EncodeReplay(replay));
    EXPECT_EQ(back.header.programVersion, "0.1.0");
    EXPECT_EQ(back.header.gameArguments, replay.header.gameArguments);
    EXPECT_EQ(back.header.startUnixSeconds, 1'800'000'000);
    EXPECT_EQ(back.header.startTimeOfDayMs, 43'200'000u);
    ASSERT_EQ(back.files.size(), 2u);
    EXPECT_EQ(back.files[0].name, "TopTen.dat");
    EXPECT_EQ(back.files[0].bytes, std::string(130, '\x07'));
    // The replay that was encoded never had these two fields set, so decoding must take them from
    // the end entry. The status is negative to show that its sign survives.
    EXPECT_EQ(back.endStatus, -3);
    EXPECT_EQ(back.endReason, "max-time");
    RecordReader reader(back.records);
    // The reader gives the entries back in the order written. AtEnd is asserted before each Next,
    // so a stream that is too short stops the test instead of being read past its end.
    for (const InputRecord& expected : entries) {
        ASSERT_FALSE(reader.AtEnd());
        const InputRecord got = reader.Next();
        EXPECT_EQ(got.kind, expected.kind);
        EXPECT_EQ(got.skipped, expected.skipped);
        EXPECT_EQ(got.momentMs, expected.momentMs);
        EXPECT_EQ(got.codes, expected.codes);
        // Only these two kinds were given a value above, so only theirs is compared.
        if (expected.kind == RecordKind::TimeRead || expected.kind == RecordKind::Check) {
            EXPECT_EQ(got.value, expected.value);
        }
    }
    EXPECT_TRUE(reader.AtEnd());
}

// Codes that came in two entries of one moment are one key's; a time read or a wait that gave
// none is no key.
TEST(ReplayTimes, AreTheRunsEndAndTheMomentsKeysCame) {
    LoadedReplay replay;
    InputRecord end = EndEntry(0);
    // The length is the moment of the end entry, so the far moment EndEntry gives is replaced by
    // one just after the last time read.
    end.momentMs = 1200;
    replay.records =
        Records({TimeRead(1, 43'200'000), Entry(RecordKind::Poll, 200, {72}),
                 Entry(RecordKind::Pushed, 200, {80}), Entry(RecordKind::Wait, 300),
                 Entry(RecordKind::WaitForKey, 500, {0, 72}), TimeRead(900, 43'200'900), end});
    const ReplayTimes times = TimesOf(replay);
    EXPECT_EQ(times.lengthMs, 1200u);
    // Moment 200 counts once for its two entries, and 500 once for its two codes; 300 brought no
    // code and 900 is only a time read.
    EXPECT_EQ(times.keyMs, (std::vector<std::uint64_t>{200, 500}));
}

// A cut must be told apart from damage wherever it falls, so that somebody with a half-copied file
// is told so. No bytes at all has words of its own.
TEST(ReplayFormat, EveryCutOfAReplayIsCutShort) {
    const std::string bytes = EncodeReplay(SmallReplay());
    EXPECT_EQ(DecodeReason(""), "empty");
    for (std::size_t size = 1; size < bytes.size(); ++size) {
        EXPECT_EQ(DecodeReason(bytes.substr(0, size)), "cut short") << size << " bytes";
    }
}

// Every part of the file is checked: the header by its own check, the inputs by theirs.
TEST(ReplayFormat, EveryDamagedByteIsRefused) {
    const std::string bytes = EncodeReplay(SmallReplay());
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        std::string damaged = bytes;
        // The exclusive or with 0x21 flips two bits, so the byte always differs from what it was.
        // Which reason is given depends on the place, so only the refusal itself is asked for.
        damaged[at] = static_cast<char>(damaged[at] ^ 0x21);
        EXPECT_THROW(DecodeReplay(damaged), ReplayError) << "byte " << at;
    }
}

// The bytes come from a function, so a replay is encoded when its test runs and not while the
// table is being set up before main.
struct BadFileCase {
    const char* what;
    std::function<std::string()> bytes;
    std::string reason;
};

// GoogleTest prints a parameter through this operator, so a failure names the case.
std::ostream& operator<<(std::ostream& out, const BadFileCase& c) {
    return out << c.what;
}

// A replay with these files and entries, every check of it right.
std::string WithContents(std::vector<ReplayFile> files, std::string records) {
    // Only the files and the inputs are replaced; encoding then makes lengths and checks that fit
    // them. A refusal therefore comes from the contents, not from a check that fails.
    LoadedReplay replay = SmallReplay();
    replay.files = std::move(files);
    replay.records = std::move(records);
    return EncodeReplay(replay);
}

std::string WithFileNamed(const std::string& name) {
    return WithContents({{name, "x"}}, Records({EndEntry(0)}));
}

// Overwrites four bytes, lowest first, in an encoded replay: 1000 is 0x3E8 and becomes E8 03 00
// 00. Nothing else is adjusted, and the table expects the reason to speak of the length itself.
std::string WithHeaderField(std::size_t at, std::uint32_t value) {
    std::string bytes = EncodeReplay(SmallReplay());
    for (int i = 0; i < 4; ++i) {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
    }
    return bytes;
}

// Where the input's length stands: after the magic, the version, the header's length, the
// header and its check.
std::size_t InputLengthAt() {
    // The magic fills bytes 0 to 7, the version 8 and 9, the header's length 10 to 13, so the
    // header starts at 14 and four bytes of check follow it. Only the lowest byte of the length is
    // read, which holds while the small replay's header stays under 256 bytes. The cast keeps a
    // length of 128 or more from turning negative.
    const std::string bytes = EncodeReplay(SmallReplay());
    const std::size_t body = static_cast<unsigned char>(bytes[10]);
    return 14 + body + 4;
}

class BadReplayFile : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(BadReplayFile, IsRefusedSayingWhatIsWrong) {
    EXPECT_EQ(DecodeReason(GetParam().bytes()), GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadReplayFile,
    ::testing::Values(
        BadFileCase{"a picture", [] { return std::string("\x89PNG\r\n\x1a\n....", 12); },
                    "not a replay of Quarrifex"},
        BadFileCase{"a text", [] { return std::string("Down Enter Enter\n"); },
                    "not a replay of Quarrifex"},
        BadFileCase{"another format",
                    [] {
                        std::string bytes = EncodeReplay(SmallReplay());
                        // Byte 8 is the low byte of the version, right after the magic. The reader
                        // must name the format it met rather than call the file damaged.
                        bytes[8] = 2;
                        return bytes;
                    },
                    "of replay format 2, and this program plays format 1"},
        BadFileCase{"a byte past its end", [] { return EncodeReplay(SmallReplay()) + "x"; },
                    "damaged (bytes past its end)"},
        BadFileCase{"a header of 4 GiB", [] { return WithHeaderField(10, 0xFFFFFFFF); },
                    "damaged (its header is too large)"},
        BadFileCase{"inputs of 4 GiB", [] { return WithHeaderField(InputLengthAt(), 0xFFFFFFF0); },
                    "damaged (its inputs are too large)"},
        BadFileCase{"inputs longer than they unpack to",
                    [] { return WithHeaderField(InputLengthAt(), 1000); },
                    "damaged (its inputs do not unpack)"},
        BadFileCase{"a file in a folder", [] { return WithFileNamed("tours/a.qtl"); },
                    "holds a file whose name is not a plain file name"},
        BadFileCase{"a file above the folder", [] { return WithFileNamed("../a.qtl"); },
                    "holds a file whose name is not a plain file name"},
        BadFileCase{"the folder itself", [] { return WithFileNamed(".."); },
                    "holds a file whose name is not a plain file name"},
        BadFileCase{"a hidden file", [] { return WithFileNamed(".profile"); },
                    "holds a file whose name is not a plain file name"},
        BadFileCase{"a file without a name", [] { return WithFileNamed(""); },
                    "holds a file whose name is not a plain file name"},
        BadFileCase{"a file kept twice",
                    [] {
                        // The contents differ, so it is the name alone that makes the second one a
                        // repeat.
                        return WithContents({{"a", "1"}, {"a", "2"}}, Records({EndEntry(0)}));
                    },
                    "damaged (a file kept twice)"},
        BadFileCase{"inputs without an end",
                    [] { return WithContents({}, Records({TimeRead(1, 1)})); },
                    "damaged (no end to its inputs)"},
        BadFileCase{"inputs after the end",
                    [] {
                        return WithContents({}, Records({EndEntry(0), TimeRead(1, 1)}));
                    },
                    "damaged (inputs after the end)"},
        BadFileCase{"an entry of unknown kind",
                    [] { return WithContents({}, std::string("\x1f\0\0", 3)); },
                    "damaged (an input of unknown kind 31)"},
        BadFileCase{"more key codes than bytes",
                    [] { return WithContents({}, std::string("\x82\0\0\xff\x01", 5)); },
                    "damaged (the inputs hold a count too large)"},
        BadFileCase{"a time of day far out of range",
                    [] {
                        // The length 3 is given because a plain C string would stop at the first
                        // zero byte. The nine bytes that follow carry seven bits each, 63 ones in
                        // all, which still fits a 64-bit number: it is refused for its range,
                        // unlike the eleven-byte number in the next case.
                        return WithContents({}, std::string("\x01\0\0", 3) +
                                                    std::string(8, '\xff') + "\x7f");
                    },
                    "damaged (a time of day out of range)"},
        BadFileCase{"a number of eleven bytes",
                    [] { return WithContents({}, "\x02" + std::string(10, '\xff') + "\x01"); },
                    "damaged (the inputs hold a number too large)"}));

// The check the page makes before it leaves the game for a replay: every damage to the header and
// every cut is found, in the words of the whole reading, and the packed inputs are left to it.
TEST(ReplayFormat, TheCheckOutsideThePackedInputsSaysWhatTheWholeReadingSays) {
    const std::string bytes = EncodeReplay(SmallReplay());
    // The twelve bytes between the start of the input's length and the packed inputs are damaged
    // too, but nothing is asked of the answer there beyond its not throwing some other exception.
    const std::size_t packedAt = InputLengthAt() + 12;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        std::string damaged = bytes;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x21);
        const std::string outside = ReasonOf([&damaged] { CheckReplayOutside(damaged); });
        if (at < InputLengthAt()) {
            EXPECT_EQ(outside, DecodeReason(damaged)) << "byte " << at;
        } else if (at >= packedAt) {
            // Damage to the packed bytes passes this check, because it does not unpack them;
            // DecodeReplay finds it later.
            EXPECT_EQ(outside, "read") << "byte " << at;
        }
    }
    for (std::size_t size = 1; size < bytes.size(); ++size) {
        // A cut is found even inside the packed inputs, since that takes only the lengths and not
        // the contents.
        EXPECT_EQ(ReasonOf([&] { CheckReplayOutside(bytes.substr(0, size)); }), "cut short")
            << size << " bytes";
    }
}

TEST(ReadReplayFile, OnlyARegularFileOfABoundedSizeIsRead) {
    // The test relies on TempDir making its folder the current one: good.qrp is written through
    // dir and read by its bare name.
    TempDir dir;
    EXPECT_EQ(ReasonOf([] { ReadReplayFile("missing.qrp"); }),
              "cannot be read (No such file or directory)");
    EXPECT_EQ(ReasonOf([&dir] { ReadReplayFile(dir.path().string()); }),
              "cannot be read (not a regular file)");
    // This device gives bytes without end, so a reader that did not look at the kind of file first
    // would never come to one.
    EXPECT_EQ(ReasonOf([] { ReadReplayFile("/dev/zero"); }), "cannot be read (not a regular file)");
    // A sparse file, so that nothing of it is written, and it must not be read either.
    { std::ofstream(dir / "huge.qrp"); }
    // One byte over the limit, the smallest size that must be refused.
    fs::resize_file(dir / "huge.qrp", MaxReplayFileBytes + 1);
    EXPECT_EQ(ReasonOf([] { ReadReplayFile("huge.qrp"); }),
              "larger than 64 MiB, which no replay is");
    WriteBytes(dir / "good.qrp", EncodeReplay(SmallReplay()));
    EXPECT_EQ(HeaderOf(ReadReplayFile("good.qrp")).gameArguments.size(), 3u);
}

struct MomentCase {
    std::uint64_t ms;
    const char* text;
};

// Hundredths are cut, not rounded: 9 ms shows as .00, and 61'239 ms is one minute, one second and
// 23 hundredths. Minutes run on past 60.
TEST(MomentText, MinutesSecondsAndHundredths) {
    for (const MomentCase& c : {MomentCase{0, "0:00.00"}, MomentCase{9, "0:00.00"},
                                MomentCase{61'239, "1:01.23"}, MomentCase{4'500'000, "75:00.00"}}) {
        EXPECT_EQ(MomentText(c.ms), c.text) << c.ms;
    }
}

// Every kind of call the platform layer makes, logged with what the game saw of it.
std::vector<std::string> Session() {
    std::vector<std::string> log;
    // Each note carries the simulated moment, so comparing two logs compares when the game got an
    // answer as well as what it got.
    auto note = [&log](const std::string& what) {
        log.push_back(what + " at " + std::to_string(SimElapsedMs()));
    };
    const TimeOfDay first = GetTimeOfDay();
    note("time " + std::to_string(first.hour) + ":" + std::to_string(first.hundredth));
    Randomize();
    note("random " + std::to_string(Random(1000)));
    note(std::string("pressed ") + (KeyPressed() ? "yes" : "no"));
    note("key " + std::to_string(ReadKey()));
    Wait(30);
    ToneOn(440);
    IdleForHundredths(2);
    ToneOff();
    note("waited, key buffered " + std::to_string(CodeBuffered()));
    // An arrow key comes as two codes, so Left takes both of these reads.
    note("key " + std::to_string(ReadKey()) + " " + std::to_string(ReadKey()));
    // These answers are not logged, but a replay has to get through all fifty in turn before it
    // can give the right time to the read after them.
    for (int i = 0; i < 50; ++i) {
        GetTimeOfDay();
    }
    note("time " + std::to_string(GetTimeOfDay().second));
    // The session needs a third key here; a script with only two leaves this read waiting.
    note("key " + std::to_string(ReadKey()));
    return log;
}

// Recording, playback and the end handler belong to the whole process, not to a test, so the
// fixture clears them even after a test that stopped halfway.
class ReplayOfCalls : public ::testing::Test {
  protected:
    void SetUp() override { ResetMachine(); }
    void TearDown() override {
        StopReplay();
        SetPlaybackEndHandler(nullptr);
    }

    // The session on the script, recorded; its log and its replay.
    std::string Record(const std::string& script, std::vector<std::string>& log) {
        // The clock starts 20 ms before midnight, so the session runs across it. Recording starts
        // before SimStart because the script may give codes at once, and those belong in the
        // replay too. When the session throws, log stays as it was and the recording stays open
        // for ReplayFileBytes.
        ResetMachine(TimeMs(23, 59, 59, 98));
        StartRecording({"test", {}, 0, TimeMs(23, 59, 59, 98)});
        SimStart(TimeMs(23, 59, 59, 98), 100'000, ParseKeyScript(script));
        log = Session();
        return ReplayFileBytes(0);
    }
    // A machine with no script at all: every key must come from the replay.
    void Play(const std::string& bytes) {
        // The time of day is the one the recording started at.
        ResetMachine(TimeMs(23, 59, 59, 98));
        StartPlayback(DecodeReplay(bytes));
    }
};

TEST_F(ReplayOfCalls, GiveTheGameWhatTheMachineGaveItAtTheSameMoments) {
    std::vector<std::string> recorded;
    const std::string bytes = Record("+1 a +10 Left +100 x", recorded);
    Play(bytes);
    EXPECT_EQ(Session(), recorded);
    // This passes only when every recorded call was used. Playback is still on afterwards, so the
    // extra ReadKey is answered by the replay's end and not by the machine.
    EXPECT_NO_THROW(FinishPlayback());
    try {
        ReadKey();
        FAIL() << "a key past the last one recorded";
    } catch (const ReplayEndsEarly& early) {
        EXPECT_EQ(early.atMs, SimElapsedMs());
    }
}

TEST_F(ReplayOfCalls, AnotherCallThanTheOneRecordedDiverges) {
    std::vector<std::string> recorded;
    const std::string bytes = Record("+1 a +10 Left +100 x", recorded);
    Play(bytes);
    // These three calls follow the session and must not throw; Random is left out, as the replay
    // holds nothing for it. The next call recorded is a ReadKey, so a time read in its place
    // diverges.
    GetTimeOfDay();
    Randomize();
    KeyPressed();
    EXPECT_THROW(GetTimeOfDay(), ReplayDiverges) << "a key was read here";
}

TEST_F(ReplayOfCalls, AnotherSeedDiverges) {
    std::vector<std::string> recorded;
    Play(Record("+1 a +10 Left +100 x", recorded));
    GetTimeOfDay();
    GetTimeOfDay(); // the seed's time read gives the one recorded
    // The check comes at its recorded place and is of the recorded kind, so the value 0 alone
    // makes it diverge.
    EXPECT_THROW(CheckReplay(ReplayCheck::Seed, 0), ReplayDiverges);
}

TEST_F(ReplayOfCalls, ARunThatEndsSoonerDiverges) {
    std::vector<std::string> recorded;
    Play(Record("+1 a +10 Left +100 x", recorded));
    GetTimeOfDay();
    // One call was answered and the others are left over, which is a divergence just as a wrong
    // call is.
    EXPECT_THROW(FinishPlayback(), ReplayDiverges);
}

TEST_F(ReplayOfCalls, KeysOfTheMachineItselfAreNotTheGamesWhilePlayingBack) {
    std::vector<std::string> recorded;
    Play(Record("+1 a +10 Left +100 x", recorded));
    PushKeyCode('z');
    // Had the z got in, it would show here and then be the first key the session reads, shifting
    // every key after it.
    EXPECT_FALSE(CodeBuffered());
    EXPECT_EQ(Session(), recorded);
}

// The simulator's end when no key is left comes in a call; the playback ends in that call too.
TEST_F(ReplayOfCalls, AnEndFromOutsideEndsThePlaybackInTheSameCall) {
    std::vector<std::string> recorded;
    std::uint64_t endedAt = 0;
    try {
        Record("+1 a +10 Left", recorded);
        FAIL() << "the session needs a third key";
    } catch (const SimStop&) {
        // The moment is taken before Play resets the machine and its clock.
        endedAt = SimElapsedMs();
    }
    // The exception left the recording open, so the file can still be made; the reason is passed
    // in by hand, as the recorder did not see the one in SimStop.
    const std::string bytes = ReplayFileBytes(0, "idle");
    Play(bytes);
    // The handler throws what the simulator threw, so the end leaves Session from inside the same
    // call. The status and reason are the ones given to ReplayFileBytes.
    SetPlaybackEndHandler([](int status, const std::string& reason) {
        throw SimStop{reason, status};
    });
    try {
        Session();
        FAIL() << "the playback went on";
    } catch (const SimStop& stop) {
        EXPECT_EQ(stop.reason, "idle");
        EXPECT_EQ(SimElapsedMs(), endedAt);
    }
}

// Codes the simulator gives at the start, before any call, come before the first call too.
TEST_F(ReplayOfCalls, CodesGivenBeforeTheFirstCallAreThereAtTheStart) {
    // The x has no plus and delay before it, so the script gives it at the start, ahead of any
    // call.
    std::vector<std::string> recorded;
    const std::string bytes = Record("x a +10 Left +100 x", recorded);
    Play(bytes);
    EXPECT_TRUE(CodeBuffered());
    EXPECT_EQ(ReadKey(), 'x');
}

// Starting a playback never runs the game's clock, whatever moment the file gives its first codes.
TEST(ReplayStart, CodesBeforeTheFirstCallComeAtOnceWhateverTheirMoment) {
    ResetMachine();
    SimStart(0, 1000, {});
    LoadedReplay replay = SmallReplay();
    // 2^40 ms is more than thirty years; a playback that ran the clock up to the code's moment
    // could not leave it at 0.
    replay.records = Records({Entry(RecordKind::Pushed, 1ull << 40, {'k'}), EndEntry(0)});
    StartPlayback(DecodeReplay(EncodeReplay(replay)));
    EXPECT_EQ(SimElapsedMs(), 0u);
    EXPECT_EQ(ReadKey(), 'k');
    // This test has no fixture to end the playback, so it must do so itself or the next test would
    // run inside it.
    StopReplay();
}

// Were the counted calls let pass one by one, ReadKey would wait on them for ever.
TEST(ReplayStart, CountedCallsWhereAKeyIsWaitedForDiverge) {
    ResetMachine();
    LoadedReplay replay = SmallReplay();
    InputRecord key = Entry(RecordKind::WaitForKey, 10, {'k'});
    // The entry claims 2^60 calls came before the key, yet the game's first call is already the
    // one that waits for it.
    key.skipped = 1ull << 60;
    replay.records = Records({key, EndEntry(0)});
    StartPlayback(DecodeReplay(EncodeReplay(replay)));
    EXPECT_THROW(ReadKey(), ReplayDiverges);
    StopReplay();
}

TEST(ReplayFiles, AFileIsKeptAsTheRunFirstReadItUnlessTheRunWroteItFirst) {
    TempDir dir;
    ResetMachine();
    WriteBytes(dir / "TopTen.dat", "the old table");
    WriteBytes(dir / "Old.qtl", "a tour");
    WriteBytes(dir / "new.qtl", "to be written over");
    StartRecording({});
    // The name is found whatever its case, and the replay keeps it as it is spelled in the folder.
    // This first read fixes the contents kept; the second one, after the change, adds nothing.
    RecordFile file;
    file.Open("topten.dat", 1);
    file.Close();
    WriteBytes(dir / "TopTen.dat", "changed after it was read");
    file.Open("TopTen.dat", 1);
    file.Close();
    // The run replaces new.qtl before reading it, so the later read sees only what the run itself
    // wrote, and playing back will write that again. The old contents need no place in the replay.
    SaveWholeFile("NEW.qtl", "written by the run", false);
    file.Open("new.qtl", 1);
    file.Close();
    // With true the old file's tail is kept, so its earlier contents count as read before the run
    // writes, and they go into the replay.
    SaveWholeFile("old.QTL", "the run's own", true);
    EXPECT_FALSE(file.TryOpen("missing.qtl", 1));
    const LoadedReplay replay = DecodeReplay(ReplayFileBytes(0));
    StopReplay();
    // The missing file and new.qtl are not among them. The assertion stops the test before the two
    // are indexed.
    ASSERT_EQ(replay.files.size(), 2u);
    EXPECT_EQ(replay.files[0].name, "TopTen.dat");
    EXPECT_EQ(replay.files[0].bytes, "the old table");
    EXPECT_EQ(replay.files[1].name, "Old.qtl") << "a kept tail is read";
    EXPECT_EQ(replay.files[1].bytes, "a tour");
    fs::create_directory(dir / "play");
    PlaceReplayFiles(replay, dir / "play");
    EXPECT_EQ(ReadBytes(dir / "play" / "TopTen.dat"), "the old table");
    EXPECT_EQ(ReadBytes(dir / "play" / "Old.qtl"), "a tour");
    EXPECT_THROW(PlaceReplayFiles(replay, dir / "play"), RunTimeError)
        << "a file already there is never written over";
}

TEST(ReplayFiles, ALinkInTheFolderIsNotFollowed) {
    TempDir dir;
    fs::create_directory(dir / "play");
    WriteBytes(dir / "outside", "mine");
    // The link bears the name of a file in the small replay and points at one that exists, so
    // writing through it would replace the bytes outside the folder.
    fs::create_symlink(dir / "outside", dir / "play" / "TopTen.dat");
    LoadedReplay replay = SmallReplay();
    EXPECT_THROW(PlaceReplayFiles(replay, dir / "play"), RunTimeError);
    EXPECT_EQ(ReadBytes(dir / "outside"), "mine");
}

} // namespace
