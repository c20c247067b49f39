// The pause screen: what it hides and gives back, its drifting background, how a key ends it.
#include "platform/keyboard.h"
#include "round/line_clear.h"
#include "round/pause.h"
#include "round_fixture.h"
#include "ui/save_under.h"
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using namespace round_fixture;

bool IsBlack(RGB6 c) {
    return c.r == 0 && c.g == 0 && c.b == 0;
}

int LargestChannel(RGB6 c) {
    return std::max({c.r, c.g, c.b});
}

// A level's blocks and a falling I piece, drawn.
void LayOutAGame() {
    LayOut({"0.0.......", "00000.0000", "0000000.00"});
    playfield.CurrentPiece = PieceType::I;
    SpawnPiece(PieceType::I);
}

// The last moment the background showed a colour: the pause ended right after it.
std::uint64_t EndOfPause() {
    const auto& samples = PaletteSamples();
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (IsBlack(samples[i].background) && !IsBlack(samples[i - 1].background)) {
            return samples[i - 1].ms;
        }
    }
    return 0;
}

TEST(PauseScreen, HidesTheWellAndGivesItBackAsItWas) {
    StartGame();
    LayOutAGame();
    const Picture before = Grab(0, 0, ScreenWidth - 1, ScreenHeight - 1);
    const std::vector<std::uint8_t> well = WellBytes();
    RGB6 palette[16];
    std::copy(Palette, Palette + 16, palette);
    const ScriptedKeys scripted = Script("+150 dump:during +50 x");

    PauseScreen();

    const Moment* during = FindMoment("during");
    ASSERT_NE(during, nullptr);
    for (int y = 0; y <= geometry.FieldHeight; ++y) {
        for (int x = geometry.FieldLeft; x <= geometry.FieldLeft + geometry.FieldWidth; ++x) {
            ASSERT_EQ(during->screen.at(x, y), 0) << "the well shows at (" << x << "," << y << ")";
        }
    }
    EXPECT_FALSE(IsBlack(during->background)) << "the background does not drift";
    EXPECT_EQ(during->screen.at(4, 4), 5) << "the panels keep their colour";
    EXPECT_EQ(during->screen.at(geometry.FieldLeft - 1, geometry.FieldHeight), 8)
        << "the frame keeps its colour";
    EXPECT_EQ(during->well, PlayfieldRows());

    EXPECT_TRUE(before == Grab(0, 0, ScreenWidth - 1, ScreenHeight - 1));
    EXPECT_EQ(WellBytes(), well);
    for (int i = 0; i < 16; ++i) {
        EXPECT_TRUE(Palette[i].r == palette[i].r && Palette[i].g == palette[i].g &&
                    Palette[i].b == palette[i].b)
            << "palette entry " << i;
    }
    EXPECT_TRUE(IsBlack(Palette[0]));
    EXPECT_FALSE(KeyPressed()) << "the key that ends the pause is taken";
    EXPECT_EQ(SaveUnderBytes(), 0u) << "the well's picture is given back";
}

// With a key waiting from the start the pause makes exactly one change of colour, from black;
// the channel that changes most moves one unit every 15 ms, so the change takes 15 ms for each
// unit of that channel.
TEST(PauseScreen, AKeyAlreadyWaitingStillLetsTheFirstChangeFinish) {
    StartGame();
    const ScriptedKeys scripted = Script("x", 0, 2000);
    PauseScreen();
    SimAdvance(10);
    const std::uint64_t end = EndOfPause();
    ASSERT_GT(end, 0u) << "the background never turned";
    const auto& samples = PaletteSamples();
    EXPECT_LE(LargestChannel(samples[2].background), 1) << "the first change starts from black";
    const RGB6 last = samples[end].background;
    EXPECT_GE(LargestChannel(last), 1);
    EXPECT_NEAR(static_cast<double>(end), 15.0 * LargestChannel(last), 2.0);
    for (std::size_t i = 1; i < end; ++i) {
        const RGB6 a = samples[i - 1].background, b = samples[i].background;
        EXPECT_LE(std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}), 1)
            << "a jump of colour at " << i << " ms";
    }
}

// Keys at three moments of one colour change all end the pause at the same moment, when that
// change is done: the key is looked at only between changes.
TEST(PauseScreen, AKeyEndsItOnlyWhenTheChangeInProgressIsDone) {
    std::vector<std::uint64_t> ends;
    for (const char* script : {"+60 x", "+60 +1 x", "+60 +3 x"}) {
        StartGame();
        const ScriptedKeys scripted = Script(script, 0, 3000);
        PauseScreen();
        SimAdvance(10);
        ends.push_back(EndOfPause());
    }
    EXPECT_GT(ends[0], 630u) << "the pause ended before the change in progress was done";
    EXPECT_LE(ends[0], 600u + 945u + 15u);
    EXPECT_EQ(ends[1], ends[0]);
    EXPECT_EQ(ends[2], ends[0]);
}

TEST(PauseScreen, LeavesTheClockMarkAlone) {
    StartGame();
    const ScriptedKeys scripted = Script("+250 x");
    SimAdvance(1234);
    MarkClock();
    const std::uint16_t mark = gameClock.ClockMark;
    SimAdvance(500);
    PauseScreen();
    EXPECT_EQ(gameClock.ClockMark, mark);
    EXPECT_TRUE(TimeElapsed(36)) << "the time of the pause counts toward the interval";
}

TEST(PauseScreen, AnExtendedKeyLeavesItsSecondCodeWaiting) {
    StartGame();
    const ScriptedKeys scripted = Script("+100 Up");
    PauseScreen();
    ASSERT_TRUE(KeyPressed());
    EXPECT_EQ(ReadKey(), ScanUp);
    EXPECT_FALSE(KeyPressed());
}

// In a round: the pause's time counts toward the fall interval, so after a pause longer than
// the interval the piece falls at once; the second code of an extended key is then read as a
// plain code.
TEST(PauseInARound, APieceFallsAtOnceAfterAPauseLongerThanTheInterval) {
    StartGame();
    settings.OnlyPiece = 1;
    const ScriptedKeys scripted = Script("+40 p +200 x +300 q", 2000, 4000);
    RunRound(99, 0, NormalRules);
    const std::uint64_t end = EndOfPause();
    ASSERT_GT(end, 2400u);
    std::vector<ToneEvent> ticks = Onsets(100);
    auto after = std::find_if(ticks.begin(), ticks.end(),
                              [end](const ToneEvent& e) { return e.atMs + 15 >= end; });
    ASSERT_NE(after, ticks.end()) << "no fall after the pause";
    EXPECT_LE(after->atMs, end + 2) << "the piece waited for a new interval after the pause";
    EXPECT_EQ(std::count_if(ticks.begin(), ticks.end(),
                            [](const ToneEvent& e) { return e.atMs > 400 && e.atMs < 2400; }),
              0)
        << "the piece fell during the pause";
}

TEST(PauseInARound, UpDuringThePauseDoesNothingAfterIt) {
    StartGame();
    settings.OnlyPiece = 1;
    const ScriptedKeys scripted = Script("+20 p +100 Up +100 dump:after q");
    RunRound(99, 0, NormalRules);
    const Moment* after = FindMoment("after");
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->cells[1].column, 4);
    EXPECT_EQ(after->cells[4].column, 4) << "the piece was turned";
    EXPECT_EQ(game.RoundFailed, 1);
}

// The pause outlasted the interval, so the piece drops a row before the 113 is read.
TEST(PauseInARound, AltF10DuringThePauseQuitsTheRoundWhenItEnds) {
    StartGame();
    settings.OnlyPiece = 1;
    const ScriptedKeys scripted = Script("+20 p +100 AltF10", 1000, 3000);
    RunRound(99, 0, NormalRules);
    EXPECT_EQ(game.RoundFailed, 1);
    const std::uint64_t end = EndOfPause();
    ASSERT_GT(end, 1200u);
    EXPECT_LE(SimElapsedMs(), end + 15) << "the round went on after the pause";
    for (int row = 1; row <= 4; ++row) {
        EXPECT_EQ(Cell(4, row), CellState::Falling) << "a quit leaves the piece where it was";
    }
}

// The screenshot scenario of the pause, through the whole program.
TEST(PauseScenario, TheGameIsAsItWasAfterThePause) {
    TempDir dir;
    const std::string keys =
        ReadBytes(std::string(QUARRI_SOURCE_DIR) + "/tests/scenarios/pause.keys");
    SimRun run = RunSim(dir.path(), keys, {"/nointro", "/only", "1"});
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json before = nlohmann::json::parse(ReadBytes(dir / "pause_before.json"));
    const nlohmann::json after = nlohmann::json::parse(ReadBytes(dir / "pause_after.json"));
    EXPECT_EQ(after["palette"], before["palette"]);
    EXPECT_EQ(after["palette"][0], nlohmann::json::parse("[0, 0, 0]"));
    EXPECT_EQ(after["score"], before["score"]);
    EXPECT_EQ(after["piece_cells"][0][0], before["piece_cells"][0][0]) << "the piece moved aside";
    for (const char* shot : {"pause_before.png", "pause_during.png", "pause_after.png"}) {
        EXPECT_TRUE(std::filesystem::exists(dir / shot)) << shot;
    }
}

} // namespace
