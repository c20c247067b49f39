// The window's controls screen under Xvfb: F1 over a round, a key bound that then acts, a clash
// refused, and the game given back as it was, its clock stood still and its replay untouched.
#include "window_fixture.h"
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

bool ConfigHas(const fs::path& config, const std::string& line) {
    return ReadBytes(config).find("\n" + line + "\n") != std::string::npos;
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
    game.Keys({"Down", "Down", "Down", "Return", "p"});
    const Picture refused = game.Shot();
    EXPECT_EQ(ReadBytes(config), written) << "a refused key was written";
    game.Keys({"Return", "w"});
    ASSERT_TRUE(WaitUntil([&] { return ConfigHas(config, "key_rotate = W"); }, 10s, 50ms))
        << "the config file did not get key_rotate = W:\n"
        << ReadBytes(config);
    EXPECT_NE(game.Shot(), refused) << "the screen did not show the key added";
    std::string expected = written;
    expected.replace(expected.find("\nkey_rotate =\n"), 14, "\nkey_rotate = W\n");
    EXPECT_EQ(ReadBytes(config), expected) << "more than the one line changed";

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

} // namespace
