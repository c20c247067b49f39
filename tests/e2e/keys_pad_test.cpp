// The player's own keys and a gamepad in the real window: keys bound in the config file, and a
// virtual pad that a test's build of quarri plugs in, each against the simulator's pictures of
// the keys they stand for.
#include "pad_fixture.h"
#include "platform/keyboard.h"
#include "platform/replay_format.h"
#include "platform/replay_records.h"
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The piece falls a row every 2.51 s of the window's own time, which the test cannot hold still,
// so a picture of it in the round is the simulator's at whichever row it has reached when seen:
// the script of the same keys, its moves in a row seen `row` falls later.
std::string RoundScript(int row) {
    return "+5 Down +10 shot:down.png Enter +60 shot:difficulty.png Enter " + SlowTheFallScript() +
           "+20 Up Left Left PgDn +60 shot:dropped.png Left Left Left Left Left Left +" +
           std::to_string(20 + 251 * row) +
           " shot:held.png p +300 Up +200 shot:resumed.png q +400 shot:lost.png Up +10 "
           "shot:exit.png Enter +100 Esc";
}
// Rows enough for a test seen ten seconds late.
constexpr int RowsLate = 4;

// The menus answered with the D-pad and A; in the round A turns, the D-pad moves, B drops, the
// stick held to the left repeats to the wall and Start pauses (a pad press goes on, the piece a
// row down at once, as the pause outlasted a fall). Back ends the credits.
TEST_F(PadTest, MenusAndARoundArePlayedWithThePad) {
    const std::vector<std::string> args = {"/nointro", "/only", "1", "--scale", "1"};
    auto expected = SimPictures(RoundScript(0), {"/nointro", "/only", "1"},
                                {"down", "difficulty", "dropped", "lost", "exit"});
    std::vector<Picture> held, resumed;
    for (int row = 0; row <= RowsLate; ++row) {
        auto late = SimPictures(RoundScript(row), {"/nointro", "/only", "1"}, {"held", "resumed"});
        held.push_back(late["held"]);
        resumed.push_back(late["resumed"]);
    }
    ASSERT_FALSE(HasFailure());

    VirtualPad pad(dir.path() / "pad");
    auto game = StartWithPad(pad, args);
    pad.Tap("dpdown");
    ExpectPicture(*game, expected["down"], "Unlimited Time chosen with the D-pad");
    pad.Tap("a");
    ExpectPicture(*game, expected["difficulty"], "Unlimited Time chosen with A");
    std::vector<std::string> keys = {"Return"};
    keys.insert(keys.end(), SlowTheFall.begin(), SlowTheFall.end());
    game->Keys(keys, 20);
    pad.Tap("a");
    pad.Tap("dpleft");
    pad.Tap("dpleft");
    pad.Tap("b");
    ExpectPicture(*game, expected["dropped"], "turned, moved two columns and dropped");

    // Held until the piece is seen at the wall: one press moves it a column, the repeat the rest.
    pad.Send("axis leftx -32768");
    held.pop_back();
    const std::optional<std::size_t> row = FirstShown(*game, held);
    pad.Send("axis leftx 0");
    ASSERT_TRUE(row) << "the stick held to the left did not take the piece to the wall: "
                     << Difference(held.front(), game->Shot());

    // Paused at the row seen, or one further should it have fallen meanwhile.
    pad.Tap("start");
    Pause(3s);
    pad.Tap("a");
    const std::optional<std::size_t> resumedAt = FirstShown(*game, resumed);
    EXPECT_TRUE(resumedAt && (*resumedAt == *row || *resumedAt == *row + 1))
        << "after the pause, the piece a row down at once: seen at the wall in row " << *row
        << ", then "
        << (resumedAt ? "as paused in row " + std::to_string(*resumedAt)
                      : Difference(resumed[*row], game->Shot()));

    game->Keys({"q"});
    ExpectPicture(*game, expected["lost"], "the menu after the lose banner");
    pad.Tap("dpup");
    ExpectPicture(*game, expected["exit"], "Exit chosen with the D-pad");
    pad.Tap("a");
    // The credits, once the menu has gone.
    EXPECT_TRUE(WaitUntil([&] { return game->Shot() != expected["exit"]; }, 10s))
        << "A did not start the credits";
    pad.Tap("back");
    EXPECT_EQ(game->Wait(), std::optional<int>(0)) << game->Errors();
    EXPECT_EQ(game->Errors(), "");
}

// A pad unplugged and plugged in again works as before, and one held when it goes is let go.
TEST_F(PadTest, APadPluggedInAgainWorksAsBefore) {
    const std::string script =
        "+5 Down +10 shot:once.png Down +10 shot:twice.png Down +10 shot:thrice.png";
    auto expected = SimPictures(script, {"/nointro"}, {"once", "twice", "thrice"});
    ASSERT_FALSE(HasFailure());

    VirtualPad pad(dir.path() / "pad");
    auto game = StartWithPad(pad, {"/nointro", "--scale", "1"});
    pad.Tap("dpdown");
    ExpectPicture(*game, expected["once"], "the D-pad down once");
    // Seen held, then gone: past the repeat's delay it has given no more than its press.
    pad.Hold("dpdown");
    ExpectPicture(*game, expected["twice"], "the D-pad held down");
    pad.Send("detach");
    Pause(1s);
    EXPECT_EQ(Difference(expected["twice"], game->Shot()), "") << "a pad that went away repeats";
    pad.Send("attach");
    pad.Tap("dpdown");
    ExpectPicture(*game, expected["thrice"], "the pad plugged in again");
    game->CloseWindow();
    EXPECT_EQ(game->Wait(), std::optional<int>(0)) << game->Errors();
}

// Whether the run's replay, as the game keeps it while it runs, holds a PgDn that came while the
// game waited for a key after q: the name box's wait, the first after the round.
bool PgDnCameInTheNameBox(const fs::path& replayFile) {
    try {
        const LoadedReplay replay = ReadReplayFile(replayFile.string());
        RecordReader reader(replay.records);
        bool quit = false;
        while (!reader.AtEnd()) {
            const InputRecord record = reader.Next();
            const std::vector<std::uint8_t>& codes = record.codes;
            if (quit && record.kind == RecordKind::WaitForKey && codes.size() >= 2 &&
                codes[0] == 0 && codes[1] == ScanPgDn) {
                return true;
            }
            quit = quit || std::find(codes.begin(), codes.end(), 'q') != codes.end();
        }
    } catch (const ReplayError&) {
        // Not yet kept.
    }
    return false;
}

// A PgDn held from the game's end on, its repeats coming while the name box is open, and an
// arrow among the letters type nothing; Backspace after the arrow takes the last letter.
TEST_F(WindowTest, AHeldPgDnAndAnArrowTypeNothingInTheName) {
    const EntryGame named{"ab"};
    StepPictures expected = EntryPictures({named})[0];
    ASSERT_FALSE(HasFailure());
    fs::create_directories(gameDir());
    WriteBytes(gameDir() / "TopTen.dat", TopTenOfZeros());
    Game game(*x, gameDir(), {"/nointro", "/only", "1", "--scale", "1"}, DiskSound());
    PlayToTheNextPiece(game, expected, named);
    game.Keys({"q"});
    game.KeyDown("Next");
    ExpectPicture(game, expected["dialog"], "the top-ten dialog, PgDn held");
    EXPECT_TRUE(WaitUntil([&] { return PgDnCameInTheNameBox(gameDir() / "last.qrp"); }, 15s))
        << "no repeat of the held PgDn came while the name box was open";
    game.KeyUp("Next");
    game.Type("abc");
    game.Keys({"Right", "BackSpace", "Return"});
    ExpectPicture(game, expected["entered"], "the table with ab");
    game.CloseWindow();
    EXPECT_EQ(game.Wait(), std::optional<int>(0)) << game.Errors();
    // The one point makes place 1, the last record.
    const std::string entry = TopTenRecordBytes("ab", 1);
    EXPECT_EQ(ReadBytes(gameDir() / "TopTen.dat"), TopTenOfZeros().substr(entry.size()) + entry);
}

// Keys bound in the config file move and choose in the menus and move the piece, while the name
// entry types them as letters; a key that another game key has is left out with one line.
TEST_F(WindowTest, KeysBoundInTheConfigActAsTheirCodesExceptWhenTyping) {
    const std::vector<std::string> args = {"/nointro", "/only", "1"};
    const std::string script =
        "+5 shot:menu.png Down +10 shot:down.png Enter +60 shot:difficulty.png Enter +60 "
        "shot:round.png Left PgDn +60 shot:landed.png q "
        "+400 shot:dialog.png text:jk +10 shot:typed.png Enter +60 "
        "shot:entered.png";
    WriteBytes(simDir() / "TopTen.dat", TopTenOfZeros());
    auto expected = SimPictures(
        script, args,
        {"menu", "down", "difficulty", "round", "landed", "dialog", "typed", "entered"});
    ASSERT_FALSE(HasFailure());

    fs::create_directories(gameDir());
    WriteBytes(gameDir() / "TopTen.dat", TopTenOfZeros());
    const fs::path config = gameDir().string() + ".config/quarrifex/quarri.cfg";
    fs::create_directories(config.parent_path());
    WriteBytes(config, "key_down = K\nkey_enter = Tab\nkey_left = j\nkey_rotate = P\n");
    std::vector<std::string> gameArgs = args;
    gameArgs.insert(gameArgs.end(), {"--scale", "1"});
    Game game(*x, gameDir(), gameArgs, DiskSound());
    ExpectPicture(game, expected["menu"], "the main menu");
    game.Keys({"k"});
    ExpectPicture(game, expected["down"], "k as Down in the menu");
    game.Keys({"Tab"});
    ExpectPicture(game, expected["difficulty"], "Tab as Enter in the menu");
    game.Keys({"Tab"});
    ExpectPicture(game, expected["round"], "the round's first piece");
    game.Keys({"j", "Next"});
    // Keys typed while a piece lands are thrown away.
    ExpectPicture(game, expected["landed"], "the next piece");
    game.Keys({"q"});
    ExpectPicture(game, expected["dialog"], "the piece dropped a column to the left");
    game.Type("jk");
    ExpectPicture(game, expected["typed"], "j and k typed as letters");
    game.Keys({"Return"});
    ExpectPicture(game, expected["entered"], "the name entered");
    game.CloseWindow();
    EXPECT_EQ(game.Wait(), std::optional<int>(0)) << game.Errors();
    EXPECT_EQ(game.Errors(), "quarri: " + config.string() +
                                 ":4: key_rotate: P is already key_pause's own key; left out\n");
}

} // namespace
