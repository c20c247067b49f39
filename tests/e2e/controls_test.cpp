// The window's controls screen under Xvfb: F1 over a round, a key bound that then acts, a clash
// refused, a pad control bound with the pad alone, and the game given back as it was, its clock
// stood still and its replay untouched.
#include "pad_fixture.h"
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>

namespace {

namespace fs = std::filesystem;

bool ConfigHas(const fs::path& config, const std::string& line) {
    return ReadBytes(config).find("\n" + line + "\n") != std::string::npos;
}

// The config file's text with the one line's value changed.
std::string WithLine(std::string text, const std::string& line, const std::string& changed) {
    const std::size_t at = text.find("\n" + line + "\n");
    EXPECT_NE(at, std::string::npos) << "no line " << line;
    return at == std::string::npos ? text : text.replace(at + 1, line.size(), changed);
}

// At the window's scale 1, the list of actions ends at the first row of pixels and the message
// line's strokes end before the second, where the line of keys at the bottom is still to come.
constexpr int ListEnd = 430, MessageEnd = 448;

// Whether any pixel of the rows from `top` to before `bottom` is not black.
bool ShowsSomething(const Picture& picture, int top, int bottom) {
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (picture.At(x, y) != 0) {
                return true;
            }
        }
    }
    return false;
}

// The first and last rows of pixels where two pictures of one size differ, if any.
std::optional<std::pair<int, int>> DifferingRows(const Picture& one, const Picture& other) {
    std::optional<std::pair<int, int>> rows;
    for (int y = 0; y < one.height; ++y) {
        for (int x = 0; x < one.width; ++x) {
            if (one.At(x, y) != other.At(x, y)) {
                rows = std::pair{rows ? rows->first : y, y};
                break;
            }
        }
    }
    return rows;
}

// Each key on the controls screen changes its picture: the one it changed to, once shown.
Picture AfterKey(Game& game, const Picture& before, const std::string& key) {
    game.Keys({key});
    Picture shown;
    EXPECT_TRUE(WaitUntil(
        [&] {
            shown = game.Shot();
            return shown != before;
        },
        10s, 50ms))
        << key << " changed nothing on the controls screen";
    return shown;
}

// W bound to the turn on the controls screen, after P was refused for it: the screen shows over
// the round and goes, the round's picture comes back with the piece still in its row, W then
// turns it as Up does in the simulator, the config file gains that one line, and the run's replay
// plays on the simulator to the window's last picture.
TEST_F(WindowTest, ControlsScreenBindsAKeyThatThenActsAndLeavesTheGameAsItWas) {
    const std::vector<std::string> args = {"/nointro", "/nosound", "/only", "1"};
    auto difficulty = SimPictures("+30 Down Enter +60", args, {});
    auto round = SimPictures(
        "+30 Down Enter +60 Enter +50 shot:round.png Up +50 shot:turned.png q +500 shot:menu.png",
        args, {"round", "turned", "menu"});
    ASSERT_FALSE(HasFailure());
    ASSERT_NE(round["round"], round["turned"]);
    const fs::path config = gameDir().string() + ".config/quarrifex/quarri.cfg";

    std::vector<std::string> gameArgs = args;
    gameArgs.insert(gameArgs.end(), {"--scale", "1"});
    Game game(*x, gameDir(), gameArgs);
    game.Window();
    game.Keys({"Down", "Return"});
    ExpectPicture(game, difficulty["final"], "the difficulty menu");
    game.Keys({"Return"});
    ExpectPicture(game, round["round"], "the round");
    const std::string written = ReadBytes(config);

    game.Keys({"F1"});
    ASSERT_TRUE(WaitUntil([&] { return game.Shot() != round["round"]; }, 10s, 50ms))
        << "F1 showed no controls screen";
    EXPECT_TRUE(WaitUntilAsleepWithoutEnd(game.Pid())) << "the game did not stand still";
    // The fourth row is the turn's.
    Picture listening = game.Shot();
    for (const char* key : {"Down", "Down", "Down", "Return"}) {
        listening = AfterKey(game, listening, key);
    }
    const Picture refused = AfterKey(game, listening, "p");
    const auto changed = DifferingRows(listening, refused);
    ASSERT_TRUE(changed);
    EXPECT_TRUE(changed->first >= ListEnd && changed->second < MessageEnd)
        << "P refused changed rows " << changed->first << " to " << changed->second
        << ", not only the message line";
    EXPECT_TRUE(ShowsSomething(refused, ListEnd, MessageEnd)) << "no line says why P was refused";
    EXPECT_EQ(ReadBytes(config), written) << "a refused key was written";
    game.Keys({"Return", "w"});
    ASSERT_TRUE(WaitUntil([&] { return ConfigHas(config, "key_rotate = W"); }, 10s, 50ms))
        << "the config file did not get key_rotate = W:\n"
        << ReadBytes(config);
    EXPECT_NE(game.Shot(), refused) << "the screen did not show the key added";
    EXPECT_EQ(ReadBytes(config), WithLine(written, "key_rotate =", "key_rotate = W"))
        << "more than the one line changed";

    game.Keys({"Escape"});
    ExpectPicture(game, round["round"], "the round given back, its piece still in its row");
    game.Keys({"w"});
    ExpectPicture(game, round["turned"], "the piece turned by W");
    game.Keys({"q"});
    ExpectPicture(game, round["menu"], "the main menu after the round");
    game.CloseWindow();
    ASSERT_EQ(game.Wait(), std::optional<int>(0)) << game.Errors();
    EXPECT_EQ(game.Errors(), "");

    fs::create_directories(dir.path() / "played");
    const SimRun played = RunCommand(dir.path() / "played",
                                     {QUARRI_SIM_PATH, "--play", (gameDir() / "last.qrp").string(),
                                      "--screenshot", "final.png"});
    ASSERT_EQ(played.status, 0) << played.err;
    EXPECT_EQ(Difference(round["menu"], ReadPng(dir.path() / "played" / "final.png")), "");
}

// A picture of the round for each row the piece may have reached when the window is seen, its fall
// slowed: enough for a test seen ten seconds late.
constexpr int RowsSeen = 5;

std::string RowShots() {
    std::string shots;
    for (int row = 0; row < RowsSeen; ++row) {
        shots +=
            "+" + std::to_string(row == 0 ? 20 : 251) + " shot:row" + std::to_string(row) + ".png ";
    }
    return shots;
}

// F1, then the pad alone: down to the drop's row, A, then X given to the drop (in a round, as the
// drop is a round's), and B to close, which neither A nor B reaches the round. X then drops the
// piece as PgDn does in the simulator, the config file gains that one line, and the run's replay
// plays on the simulator to the window's last picture.
TEST_F(PadTest, ControlsScreenBindsAPadControlWithThePadThatThenActs) {
    const std::vector<std::string> args = {"/nointro", "/nosound", "/only", "1"};
    const std::string round = "+30 Down Enter +60 shot:difficulty.png Enter " + SlowTheFallScript();
    std::vector<std::string> rowNames;
    for (int row = 0; row < RowsSeen; ++row) {
        rowNames.push_back("row" + std::to_string(row));
    }
    std::vector<std::string> names = rowNames;
    names.push_back("difficulty");
    auto seen = SimPictures(round + RowShots(), args, names);
    std::vector<Picture> rows;
    for (const std::string& name : rowNames) {
        rows.push_back(seen[name]);
    }
    auto played = SimPictures(round + "+20 PgDn +60 shot:dropped.png q +500 shot:menu.png", args,
                              {"dropped", "menu"});
    ASSERT_FALSE(HasFailure());
    const fs::path config = gameDir().string() + ".config/quarrifex/quarri.cfg";

    std::vector<std::string> gameArgs = args;
    gameArgs.insert(gameArgs.end(), {"--scale", "1"});
    VirtualPad pad(dir.path() / "pad");
    auto game = StartWithPad(pad, gameArgs);
    game->Keys({"Down", "Return"});
    ExpectPicture(*game, seen["difficulty"], "the difficulty menu");
    std::vector<std::string> keys = {"Return"};
    keys.insert(keys.end(), SlowTheFall.begin(), SlowTheFall.end());
    game->Keys(keys, 20);
    ASSERT_TRUE(FirstShown(*game, rows)) << "no round: " << Difference(rows[0], game->Shot());
    const std::string written = ReadBytes(config);

    // The pad's presses come by another way than the keys: the screen must be there first.
    game->Keys({"F1"});
    ASSERT_TRUE(WaitUntil(
        [&] {
            const Picture shot = game->Shot();
            return std::find(rows.begin(), rows.end(), shot) == rows.end();
        },
        10s, 50ms))
        << "F1 showed no controls screen";
    // The fifth row is the drop's.
    for (int down = 0; down < 4; ++down) {
        pad.Tap("dpdown");
    }
    pad.Tap("a");
    pad.Tap("x");
    ASSERT_TRUE(WaitUntil([&] { return ConfigHas(config, "pad_x = drop"); }, 10s, 50ms))
        << "the config file did not get pad_x = drop:\n"
        << ReadBytes(config);
    EXPECT_EQ(ReadBytes(config), WithLine(written, "pad_x = none", "pad_x = drop"))
        << "more than the one line changed";
    pad.Tap("b");
    EXPECT_TRUE(FirstShown(*game, rows))
        << "B did not give the round back: " << Difference(rows[0], game->Shot());

    pad.Tap("x");
    ExpectPicture(*game, played["dropped"], "the piece dropped by X");
    game->Keys({"q"});
    ExpectPicture(*game, played["menu"], "the main menu after the round");
    game->CloseWindow();
    ASSERT_EQ(game->Wait(), std::optional<int>(0)) << game->Errors();
    EXPECT_EQ(game->Errors(), "");

    fs::create_directories(dir.path() / "played");
    const SimRun replayed = RunCommand(dir.path() / "played", {QUARRI_SIM_PATH, "--play",
                                                               (gameDir() / "last.qrp").string(),
                                                               "--screenshot", "final.png"});
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(Difference(played["menu"], ReadPng(dir.path() / "played" / "final.png")), "");
}

} // namespace
