// The fixture of the window's tests: a private X server, a folder, the simulator's pictures.
#pragma once
#include "scaled_picture.h"
#include "test_support.h"
#include "x_session.h"
#include <cstdint>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A game from the main menu: `downs` steps down the difficulty menu (0 Easy, 1 Normal, 2
// Difficult), one piece dropped, the game given up and entered into the top ten as `name`.
struct EntryGame {
    std::string name;
    int downs = 0;
};
using StepPictures = std::map<std::string, Picture>;
// The keys of that game for the simulator, with a shot of each step whose name begins with
// `shots`, or none where it is empty.
std::string EntryGameScript(const EntryGame& game, const std::string& shots = "");

class WindowTest : public testing::Test {
  protected:
    // Skips the test when a program it needs is missing, and fails it where CI runs, as
    // scripts/setup.sh installs them all there.
    void SetUp() override;
    // Keeps the folder of a test that failed, with the pictures that did not match.
    void TearDown() override;
    // What the test needs besides the X server and the tools that drive the window.
    virtual std::vector<std::string> MorePrograms() const { return {}; }
    // The X server's screen the test starts with.
    virtual std::string Screen() const { return "1024x768x24"; }
    void StartX(const std::string& screen);
    // The simulator's pictures of the same keys, by the names of the script's shot: events.
    std::map<std::string, Picture> SimPictures(const std::string& script,
                                               const std::vector<std::string>& args,
                                               const std::vector<std::string>& names);
    std::filesystem::path simDir();
    std::filesystem::path gameDir() const { return dir.path() / "window"; }
    Environment DiskSound() const;
    void ExpectPicture(Game& game, const Picture& expected, const std::string& what);
    // Waits until `shoot` (a window's shot, or the whole screen's) shows `screen` as the view says;
    // fails the test otherwise, the last picture shown kept in the test's folder.
    void ExpectScaled(const std::function<Picture()>& shoot, const Picture& screen,
                      const ScaledView& view, const std::string& what);
    // From the main menu, Many Levels and Load Tour, then the tour file's name typed and
    // confirmed, each key once the window shows the simulator's picture of the step before, and
    // back once it shows the file loaded. The file must be in the simulator's folder too.
    void LoadTourFile(Game& game, const std::string& name, const std::vector<std::string>& args);
    // Games of Unlimited Time with /only 1 played one after another from a table of zeros: the
    // simulator's pictures of each game's steps; then one game's steps played in the window, each
    // key once the window shows the picture of the step before, in all or up to the next piece,
    // before the game is given up.
    std::vector<StepPictures> EntryPictures(const std::vector<EntryGame>& games);
    void PlayAnEntry(Game& game, StepPictures& pictures, const EntryGame& entry);
    void PlayToTheNextPiece(Game& game, StepPictures& pictures, const EntryGame& entry);
    // The tables the simulator leaves when the games are played one after another, each in a run
    // of its own, in one folder that starts with a table of zeros: that table first, then the one
    // after each game.
    std::vector<std::string> TablesInTurn(const std::vector<EntryGame>& games);

    TempDir dir;
    std::optional<XServer> x;

  private:
    int scaledKept = 0;
};

// Names each case of a table after its name field.
template <typename Case> std::string CaseName(const testing::TestParamInfo<Case>& tested) {
    return tested.param.name;
}

void Pause(std::chrono::milliseconds time);

// The picture in a PNG file the game writes, once it is whole: nothing while it is missing or
// still being written.
std::optional<Picture> WholePng(const std::filesystem::path& file);

// Whether `text` is the pattern, each '9' in it a digit and every other character itself.
bool MatchesDigitPattern(const std::string& text, const std::string& pattern);
// The score in the name of an entry's replay, SSSSS-NAME-YYYYMMDD-HHMMSS.qrp, of this name made
// safe; nothing when `file` is not one.
std::optional<int> EntryReplayScore(const std::string& file, const std::string& safeName);

// Waits until the game's own thread sleeps with nothing due, as it does standing still: in its
// wait for the display with no deadline. False when it did not within the timeout.
bool WaitUntilAsleepWithoutEnd(pid_t pid, std::chrono::milliseconds timeout = 10s);

// Waits until the recording holds what `holds` looks for; fails the test, saying what it waited
// for, when it still does not at the timeout.
void WaitForRecording(const std::filesystem::path& file,
                      const std::function<bool(const std::vector<std::int16_t>&)>& holds,
                      const std::string& what, std::chrono::milliseconds timeout = 15s);
// Whether the samples hold `count` tones and then at least `ms` of silence.
bool TonesThenSilence(const std::vector<std::int16_t>& samples, std::size_t count, int ms);
