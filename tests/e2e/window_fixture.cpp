// The fixture of the window's tests: a private X server, a folder, the simulator's pictures.
#include "window_fixture.h"
#include "sound_stream.h"
#include <algorithm>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <sys/syscall.h>
#include <thread>

namespace fs = std::filesystem;

void WindowTest::SetUp() {
    std::vector<std::string> programs = {"Xvfb", "xdotool", "xwd"};
    const std::vector<std::string> more = MorePrograms();
    programs.insert(programs.end(), more.begin(), more.end());
    const std::vector<std::string> missing = MissingPrograms(programs);
    // The server is started here alone, so when a program is missing x stays empty. That is
    // harmless to tests that use *x, as GoogleTest does not run a test's body after a skip or a
    // fatal failure in SetUp.
    if (missing.empty()) {
        StartX(Screen());
        return;
    }
    std::string names;
    for (const std::string& program : missing) {
        names += " " + program;
    }
    // Just the exact value "true" turns the skip into a failure. FAIL returns from SetUp, so the
    // skip below is not reached then.
    const char* ci = std::getenv("CI");
    if (ci != nullptr && std::string(ci) == "true") {
        FAIL() << "missing:" << names << " (scripts/setup.sh installs them)";
    }
    GTEST_SKIP() << "missing:" << names << " (scripts/setup.sh installs them)";
}

void WindowTest::TearDown() {
    if (HasFailure()) {
        // The overloads that take an error code are used so that a failed rename or create does
        // not throw out of TearDown.
        std::error_code failed;
        const fs::path kept = KeptTestFolder(dir.path());
        fs::rename(dir.path(), kept, failed);
        // The folder the test started with is what goes at its end.
        fs::create_directory(dir.path(), failed);
        std::cerr << "the test's folder is kept as " << kept.string() << "\n";
    }
}

// A test may call this again after SetUp for another screen, as the scaling test does. The server
// held before is destroyed first, so references to it end here.
void WindowTest::StartX(const std::string& screen) {
    x.reset();
    x.emplace(screen);
}

// Runs the script in simDir() and reads back NAME.png for each name, so each name needs a matching
// shot: event. "final" is the picture at the script's end and is always added, so it must not be
// used as a shot's name. Runs of one test share the folder: a TopTen.dat left by one is found by
// the next. A bad exit status is no fatal failure, so callers check HasFailure() themselves.
std::map<std::string, Picture> WindowTest::SimPictures(const std::string& script,
                                                       const std::vector<std::string>& args,
                                                       const std::vector<std::string>& names) {
    SimRun run = RunSim(simDir(), script, args, {"--screenshot", "final.png"});
    EXPECT_EQ(run.status, 0) << run.err;
    std::map<std::string, Picture> pictures;
    for (const std::string& name : names) {
        pictures[name] = ReadPng(simDir() / (name + ".png"));
    }
    pictures["final"] = ReadPng(simDir() / "final.png");
    return pictures;
}

fs::path WindowTest::simDir() {
    fs::create_directories(dir.path() / "sim");
    return dir.path() / "sim";
}

// SDL's disk driver writes the samples to this file instead of a device, and the sound tests read
// them back from there.
Environment WindowTest::DiskSound() const {
    return {{"SDL_AUDIODRIVER", "disk"},
            {"SDL_DISKAUDIOFILE", (dir.path() / "sound.raw").string()}};
}

void WindowTest::ExpectPicture(Game& game, const Picture& expected, const std::string& what) {
    std::string why;
    EXPECT_TRUE(game.WaitForPicture(expected, why)) << what << ": " << why;
}

void WindowTest::ExpectScaled(const std::function<Picture()>& shoot, const Picture& screen,
                              const ScaledView& view, const std::string& what) {
    // Both are kept outside the lambda so that the last shot and its fault are still there to
    // report after the timeout.
    Picture shown;
    std::string why;
    const bool came = WaitUntil(
        [&] {
            shown = shoot();
            why = ScaledFault(shown, screen, view);
            return why.empty();
        },
        15s, 100ms);
    if (!came) {
        const fs::path kept =
            dir.path() / ("scaled-" + std::to_string(++scaledKept) + "-shown.png");
        WritePng(kept, shown);
        // The message gives the path the picture will have after TearDown has moved the folder,
        // not the one it was just written to.
        ADD_FAILURE() << what << ": " << why << " (the picture kept as "
                      << (KeptTestFolder(dir.path()) / kept.filename()).string() << ")";
    }
}

// With `shots` "0-" the step "round" becomes " shot:0-round.png "; with none it is a single space,
// which still parts the keys around it. The script ends in a space too, so that EntryPictures can
// join several games into one.
std::string EntryGameScript(const EntryGame& game, const std::string& shots) {
    const auto shot = [&](const char* step) {
        return shots.empty() ? std::string(" ") : " shot:" + shots + step + ".png ";
    };
    std::string script = "+30 Down Enter +60" + shot("difficulty");
    for (int down = 0; down < game.downs; ++down) {
        script += "Down ";
    }
    return script + "Enter +60" + shot("round") + "PgDn +60" + shot("landed") + "q +400" +
           shot("dialog") + "text:" + game.name + " Enter +60" + shot("entered");
}

// These must be the step names EntryGameScript passes to shot(), as EntryPictures asks for and
// looks up its files by them.
constexpr const char* EntrySteps[] = {"difficulty", "round", "landed", "dialog", "entered"};

// All games go into one simulator run, so each game's table shows the entries made before it. The
// game's index keeps the files apart: the second game's "round" is 1-round.png, returned as
// pictures[1]["round"].
std::vector<StepPictures> WindowTest::EntryPictures(const std::vector<EntryGame>& games) {
    WriteBytes(simDir() / "TopTen.dat", TopTenOfZeros());
    std::string script;
    std::vector<std::string> shots;
    for (std::size_t game = 0; game < games.size(); ++game) {
        const std::string prefix = std::to_string(game) + "-";
        script += EntryGameScript(games[game], prefix);
        for (const char* step : EntrySteps) {
            shots.push_back(prefix + step);
        }
    }
    const std::map<std::string, Picture> all =
        SimPictures(script, {"/nointro", "/only", "1"}, shots);
    std::vector<StepPictures> pictures(games.size());
    for (std::size_t game = 0; game < games.size(); ++game) {
        for (const char* step : EntrySteps) {
            pictures[game][step] = all.at(std::to_string(game) + "-" + step);
        }
    }
    return pictures;
}

// The table passes from run to run through TopTen.dat in a folder apart from simDir(), so other
// runs do not touch it. tables[i] is the table before game i and tables[i + 1] the one after it.
std::vector<std::string> WindowTest::TablesInTurn(const std::vector<EntryGame>& games) {
    const fs::path inTurn = dir.path() / "in turn";
    fs::create_directories(inTurn);
    WriteBytes(inTurn / "TopTen.dat", TopTenOfZeros());
    std::vector<std::string> tables = {TopTenOfZeros()};
    for (const EntryGame& game : games) {
        const SimRun run = RunSim(inTurn, EntryGameScript(game), {"/nointro", "/only", "1"});
        EXPECT_EQ(run.status, 0) << run.err;
        tables.push_back(ReadBytes(inTurn / "TopTen.dat"));
    }
    return tables;
}

void WindowTest::PlayToTheNextPiece(Game& game, StepPictures& pictures, const EntryGame& entry) {
    game.Keys({"Down", "Return"});
    ExpectPicture(game, pictures["difficulty"], "the difficulty menu");
    // Two downs give Down, Down, Return. `downs` must not be negative, as the cast would turn it
    // into a huge count.
    std::vector<std::string> choice(static_cast<std::size_t>(entry.downs), "Down");
    choice.push_back("Return");
    game.Keys(choice);
    ExpectPicture(game, pictures["round"], "the round's first piece");
    game.Keys({"Next"});
    // A key typed while a piece lands is thrown away, so the next piece must be seen before the
    // caller sends another.
    ExpectPicture(game, pictures["landed"], "the next piece");
}

void WindowTest::PlayAnEntry(Game& game, StepPictures& pictures, const EntryGame& entry) {
    PlayToTheNextPiece(game, pictures, entry);
    game.Keys({"q"});
    ExpectPicture(game, pictures["dialog"], "the top-ten dialog");
    game.Type(entry.name);
    game.Keys({"Return"});
    ExpectPicture(game, pictures["entered"], "the table with " + entry.name);
}

void Pause(std::chrono::milliseconds time) {
    std::this_thread::sleep_for(time);
}

void WindowTest::LoadTourFile(Game& game, const std::string& name,
                              const std::vector<std::string>& args) {
    // The tour- prefix keeps these shots from overwriting those of an earlier run in the same
    // folder, which a test may still read from disk, as ATourIsWonOnEasy does with its pieces.
    // final.png is written anew.
    auto steps = SimPictures("+50 shot:tour-menu.png Enter +50 shot:tour-levels.png Down Enter "
                             "+50 shot:tour-name.png text:" +
                                 name + " Enter +50",
                             args, {"tour-menu", "tour-levels", "tour-name"});
    game.Window();
    ExpectPicture(game, steps["tour-menu"], "the main menu");
    game.Keys({"Return"});
    ExpectPicture(game, steps["tour-levels"], "the Many Levels menu");
    game.Keys({"Down", "Return"});
    ExpectPicture(game, steps["tour-name"], "the tour file's name asked for");
    game.Type(name);
    game.Keys({"Return"});
    ExpectPicture(game, steps["final"], "the tour file " + name + " loaded");
}

std::optional<Picture> WholePng(const fs::path& file) {
    // Turning the exception into nothing lets a caller poll with WaitUntil while the game is still
    // writing.
    try {
        return ReadPng(file);
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

bool MatchesDigitPattern(const std::string& text, const std::string& pattern) {
    // Equal lengths keep pattern[i] in range below and rule out trailing text.
    if (text.size() != pattern.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (pattern[i] == '9' ? !digit : text[i] != pattern[i]) {
            return false;
        }
    }
    return true;
}

std::optional<int> EntryReplayScore(const std::string& file, const std::string& safeName) {
    if (!MatchesDigitPattern(file, "99999-" + safeName + "-99999999-999999.qrp")) {
        return std::nullopt;
    }
    // The pattern has made sure of five digits, so stoi can neither throw nor overflow: "01250"
    // gives 1250.
    return std::stoi(file.substr(0, 5));
}

// On Linux a process's first thread has the process's id, so this path looks at that thread alone,
// whatever a sound thread does. A null timeout, shown as 0x0, means ppoll waits without limit. A
// running thread's file has the word "running" in place of a number, and a file that cannot be
// read leaves the strings empty; both count as not asleep.
bool WaitUntilAsleepWithoutEnd(pid_t pid, std::chrono::milliseconds timeout) {
    const std::string id = std::to_string(pid);
    // The call the thread sleeps in, by number and arguments: ppoll's third is its timeout.
    return WaitUntil(
        [&] {
            std::ifstream call("/proc/" + id + "/task/" + id + "/syscall");
            std::string number, fds, count, limit;
            call >> number >> fds >> count >> limit;
            return number == std::to_string(SYS_ppoll) && limit == "0x0";
        },
        timeout, 5ms);
}

void WaitForRecording(const fs::path& file,
                      const std::function<bool(const std::vector<std::int16_t>&)>& holds,
                      const std::string& what, std::chrono::milliseconds timeout) {
    std::size_t samples = 0;
    const bool held = WaitUntil(
        [&] {
            // The whole recording is read again each time, so `holds` must judge it from its
            // start: the wait for a second tone asks for two.
            const std::vector<std::int16_t> recorded = ReadSamples(file);
            samples = recorded.size();
            return holds(recorded);
        },
        timeout, 10ms);
    EXPECT_TRUE(held) << "the recording did not come to hold " << what << " within "
                      << timeout.count() << " ms; it has " << samples << " samples";
}

bool TonesThenSilence(const std::vector<std::int16_t>& samples, std::size_t count, int ms) {
    // TonesPlayed passes the same second argument, so the wait and the check after it tell tones
    // apart alike.
    const std::vector<Tone> tones = Tones(samples, SoundRate / 100);
    // Without tones the silence is counted from the start of the recording.
    const std::size_t end = tones.empty() ? 0 : tones.back().Start() + tones.back().Length();
    // The count must match exactly, so one tone too many fails as well. Multiplying before
    // dividing keeps short times from becoming 0: 5 ms is SoundRate / 200 samples.
    return tones.size() == count &&
           samples.size() >= end + static_cast<std::size_t>(ms) * SoundRate / 1000;
}
