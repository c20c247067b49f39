// One round played by a scripted keyboard: fall timing, speed-ups, keys, goals, quits, top-outs.
#include "platform/keyboard.h"
#include "round_fixture.h"
#include <gtest/gtest.h>

namespace {

using namespace round_fixture;

// The speaker tells what happened when: a step of the piece ticks at 100 Hz for 10 ms out of
// silence, a landing starts its sweep at 170 Hz.
std::vector<std::uint64_t> Ticks() {
    std::vector<std::uint64_t> ticks;
    const auto& log = SimToneLog();
    for (std::size_t i = 0; i + 1 < log.size(); ++i) {
        const bool fromSilence = i == 0 || log[i - 1].hz == 0;
        if (log[i].hz == 100 && fromSilence && log[i + 1].hz == 0 &&
            log[i + 1].atMs == log[i].atMs + 10) {
            ticks.push_back(log[i].atMs);
        }
    }
    return ticks;
}

std::vector<std::uint64_t> Landings() {
    std::vector<std::uint64_t> landings;
    const auto& log = SimToneLog();
    for (std::size_t i = 0; i < log.size(); ++i) {
        if (log[i].hz == 170 && (i == 0 || log[i - 1].hz == 0)) {
            landings.push_back(log[i].atMs);
        }
    }
    return landings;
}

// The gaps between the steps of the n-th piece (from 1) that come after `from`.
std::vector<std::uint64_t> StepGaps(std::size_t piece, std::uint64_t from = 0) {
    const std::vector<std::uint64_t> landings = Landings();
    const std::uint64_t begin = piece >= 2 ? landings.at(piece - 2) : 0;
    const std::uint64_t end = piece - 1 < landings.size() ? landings[piece - 1] : UINT64_MAX;
    std::vector<std::uint64_t> steps;
    for (std::uint64_t t : Ticks()) {
        if (t > begin && t < end && t >= from) {
            steps.push_back(t);
        }
    }
    std::vector<std::uint64_t> gaps;
    for (std::size_t i = 1; i < steps.size(); ++i) {
        gaps.push_back(steps[i] - steps[i - 1]);
    }
    return gaps;
}

// A piece falls at the first clock test more than `rallenty` hundredths after the mark that
// follows its last step; with the 10 ms tick before that mark and the clock reads between, its
// steps come 10 r + 11 to 10 r + 22 ms apart.
void ExpectFallsAt(const std::vector<std::uint64_t>& gaps, int rallenty, const std::string& what) {
    ASSERT_GE(gaps.size(), 3u) << what << ": too few steps to time";
    for (std::uint64_t gap : gaps) {
        EXPECT_GT(gap, 10u * rallenty + 10) << what << ": falls too soon for " << rallenty;
        EXPECT_LE(gap, 10u * rallenty + 22) << what << ": falls too late for " << rallenty;
    }
}

struct FallCase {
    const char* what;
    std::uint16_t start;
    int slowDowns; // Ctrl+PgUp presses at the start
    int rallenty;
};

std::ostream& operator<<(std::ostream& out, const FallCase& c) {
    return out << c.what;
}

class FallInterval : public ::testing::TestWithParam<FallCase> {};

TEST_P(FallInterval, PieceFallsWhenTheRallentyHasRunOut) {
    const FallCase& c = GetParam();
    StartGame();
    settings.OnlyPiece = 7;
    std::string keys = "+1";
    for (int i = 0; i < c.slowDowns; ++i) {
        keys += " CtrlPgUp";
    }
    const ScriptedKeys scripted = Script(keys + " +600 q");
    RunRound(c.start, 0, NormalRules);
    ExpectFallsAt(StepGaps(1, 20), c.rallenty, c.what);
}

INSTANTIATE_TEST_SUITE_P(Table, FallInterval,
                         ::testing::Values(FallCase{"Difficult's 36", 36, 0, 36},
                                           FallCase{"Easy's 99", 99, 0, 99},
                                           FallCase{"only the low 8 bits count", 256 + 36, 0, 36},
                                           FallCase{"0 falls at every hundredth", 0, 0, 0},
                                           FallCase{"Ctrl+PgUp slows 99 to 107", 99, 1, 107},
                                           FallCase{"Ctrl+PgUp from 0 gives 8", 0, 1, 8},
                                           FallCase{"Ctrl+PgUp wraps 250 to 2", 250, 1, 2},
                                           FallCase{"twice from 240 wraps to 0", 240, 2, 0}));

TEST(RoundKeys, DownMovesAtOnceAndRestartsTheInterval) {
    StartGame();
    settings.OnlyPiece = 7;
    const ScriptedKeys scripted = Script("+150 Down +300 q");
    RunRound(99, 0, NormalRules);
    const std::vector<std::uint64_t> ticks = Ticks();
    // One fall of its own at about 1 s, then the press at 1.5 s.
    ASSERT_GE(ticks.size(), 4u);
    EXPECT_NEAR(static_cast<double>(ticks[0]), 1000.0, 25.0);
    EXPECT_EQ(ticks[1], 1500u);
    EXPECT_GT(ticks[2], 1500u + 1000u) << "the press did not restart the interval";
    EXPECT_LE(ticks[2], 1500u + 1022u);
}

TEST(RoundKeys, DownOnAPieceThatCannotFallLandsItAtOnce) {
    StartGame();
    settings.OnlyPiece = 7;
    LayOut({"....0....."});
    // Nineteen presses bring the O onto the block in row 21; the twentieth lands it.
    std::string keys = "+5";
    for (int i = 0; i < 20; ++i) {
        keys += " Down +2";
    }
    const ScriptedKeys scripted = Script(keys + " +200 q");
    RunRound(99, 0, NormalRules);
    const std::vector<std::uint64_t> landings = Landings();
    ASSERT_FALSE(landings.empty());
    EXPECT_NEAR(static_cast<double>(landings[0]), 50.0 + 19 * 20, 2.0)
        << "the last press did not land the piece";
    EXPECT_EQ(PlayfieldRows()[19], "....##....");
    EXPECT_EQ(PlayfieldRows()[20], "....##....");
}

struct SpeedUpCase {
    std::uint16_t start;
    int after; // the rallenty of the seventh piece
};

std::ostream& operator<<(std::ostream& out, const SpeedUpCase& c) {
    return out << c.start << " to " << c.after;
}

class SpeedUp : public ::testing::TestWithParam<SpeedUpCase> {};

// The sixth landing that brings in a new piece shortens the interval, by more the longer it is.
TEST_P(SpeedUp, TheSeventhPieceFallsFaster) {
    const SpeedUpCase& c = GetParam();
    StartGame();
    settings.OnlyPiece = 7;
    const ScriptedKeys scripted = Script("");
    RunRound(c.start, 0, NormalRules);
    ASSERT_EQ(playfield.ToppedOut, 1);
    ExpectFallsAt(StepGaps(6), c.start, "the sixth piece");
    ExpectFallsAt(StepGaps(7), c.after, "the seventh piece");
    ExpectFallsAt(StepGaps(8), c.after, "the eighth piece");
}

INSTANTIATE_TEST_SUITE_P(Table, SpeedUp,
                         ::testing::Values(SpeedUpCase{99, 95}, SpeedUpCase{84, 80},
                                           SpeedUpCase{83, 80}, SpeedUpCase{53, 50},
                                           SpeedUpCase{52, 50}, SpeedUpCase{12, 10},
                                           SpeedUpCase{11, 10}, SpeedUpCase{1, 0},
                                           SpeedUpCase{0, 0}));

struct PieceKeyCase {
    const char* key;
    PieceType only; // every piece the round chooses
    PieceType next; // NextPiece after the key
};

std::ostream& operator<<(std::ostream& out, const PieceKeyCase& c) {
    return out << c.key;
}

class NextPieceKeys : public ::testing::TestWithParam<PieceKeyCase> {};

// The letters choose the next piece and show it; the falling piece goes on as it was.
// Upper-case letters, and plain codes equal to the arrow keys' scan codes, do nothing.
TEST_P(NextPieceKeys, ChooseOnlyTheNextPiece) {
    const PieceKeyCase& c = GetParam();
    StartGame();
    settings.OnlyPiece = static_cast<std::uint8_t>(c.only);
    const ScriptedKeys scripted =
        Script(std::string("+50 dump:before ") + c.key + " +1 dump:after +10 q");
    RunRound(99, 0, NormalRules);
    EXPECT_EQ(game.RoundFailed, 1) << "the q after the key did not quit";
    const Moment* before = FindMoment("before");
    const Moment* after = FindMoment("after");
    ASSERT_TRUE(before != nullptr && after != nullptr);
    EXPECT_EQ(after->next, c.next);
    EXPECT_EQ(after->current, c.only);
    EXPECT_EQ(after->well, before->well) << "the falling piece was touched";
    EXPECT_LT(SimElapsedMs() - after->ms, 110u) << "the key paused the round";

    StartGame();
    DrawPreview(c.next);
    const Picture expected =
        Grab(PreviewBox.left, PreviewBox.top, PreviewBox.right, PreviewBox.bottom);
    EXPECT_TRUE(Crop(after->screen, expected) == expected)
        << "the preview does not show piece " << Number(c.next);
}

INSTANTIATE_TEST_SUITE_P(Table, NextPieceKeys,
                         ::testing::Values(PieceKeyCase{"a", PieceType::I, PieceType::O},
                                           PieceKeyCase{"z", PieceType::I, PieceType::T},
                                           PieceKeyCase{"s", PieceType::I, PieceType::L},
                                           PieceKeyCase{"x", PieceType::I, PieceType::J},
                                           PieceKeyCase{"d", PieceType::I, PieceType::S},
                                           PieceKeyCase{"c", PieceType::I, PieceType::Z},
                                           PieceKeyCase{"Space", PieceType::O, PieceType::I},
                                           PieceKeyCase{"A", PieceType::I, PieceType::I},
                                           PieceKeyCase{"Z", PieceType::I, PieceType::I},
                                           PieceKeyCase{"P", PieceType::I, PieceType::I},
                                           PieceKeyCase{"H", PieceType::I, PieceType::I},
                                           PieceKeyCase{"K", PieceType::I, PieceType::I},
                                           PieceKeyCase{"M", PieceType::I, PieceType::I},
                                           PieceKeyCase{"Q", PieceType::I, PieceType::I},
                                           PieceKeyCase{"Ins", PieceType::I, PieceType::I}));

TEST(NextPieceKeys, SpaceGivesOneIAmongOnlyOs) {
    StartGame();
    settings.OnlyPiece = 7;
    const ScriptedKeys scripted =
        Script("+20 Space +10 PgDn +100 dump:second PgDn +100 dump:third q");
    RunRound(99, 0, NormalRules);
    const Moment* second = FindMoment("second");
    const Moment* third = FindMoment("third");
    ASSERT_TRUE(second != nullptr && third != nullptr);
    EXPECT_EQ(second->current, PieceType::I);
    EXPECT_EQ(second->next, PieceType::O);
    EXPECT_EQ(third->current, PieceType::O);
    EXPECT_EQ(third->well[0], "....@@....");
    EXPECT_EQ(third->well[17], "....#.....") << "the second piece was not an I";
}

struct QuitCase {
    const char* key;
    std::uint16_t goal;
};

std::ostream& operator<<(std::ostream& out, const QuitCase& c) {
    return out << c.key << " with goal " << c.goal;
}

class Quit : public ::testing::TestWithParam<QuitCase> {};

TEST_P(Quit, EndsTheRoundAtOnceLeavingEverythingAsItIs) {
    const QuitCase& c = GetParam();
    StartGame();
    settings.OnlyPiece = 1;
    const ScriptedKeys scripted = Script(std::string("+250 dump:before ") + c.key);
    RunRound(99, c.goal, NormalRules);
    EXPECT_EQ(game.RoundFailed, 1);
    EXPECT_EQ(playfield.ToppedOut, 0);
    EXPECT_EQ(SimElapsedMs(), 2500u) << "the round went on after the key";
    const Moment* before = FindMoment("before");
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(PlayfieldRows(), before->well) << "the falling piece must stay Falling";
    EXPECT_TRUE(before->screen == Grab(0, 0, ScreenWidth - 1, ScreenHeight - 1))
        << "something was drawn after the key";
}

INSTANTIATE_TEST_SUITE_P(Table, Quit,
                         ::testing::Values(QuitCase{"q", 0}, QuitCase{"q", 7},
                                           QuitCase{"AltF10", 0}, QuitCase{"AltF10", 7},
                                           QuitCase{"code:0 code:113", 3}));

TEST(Quit, AQDuringThePauseOnlyEndsThePause) {
    StartGame();
    settings.OnlyPiece = 1;
    // Had p paused, the q would only end the pause.
    const ScriptedKeys scripted = Script("+50 p +100 q");
    RunRound(99, 0, NormalRules);
    EXPECT_EQ(playfield.ToppedOut, 1) << "the q after p quit the round";
    EXPECT_EQ(game.RoundFailed, 0);
}

// Rows 18..21 full but for column 4, where the I falls.
const Board FourRowsOpenAtColumn4 = {"0000.00000", "0000.00000", "0000.00000", "0000.00000"};

Picture GrabLinesLeftBox() {
    return Grab(geometry.PanelX + 24, geometry.PanelY + 29, geometry.PanelX + 95,
                geometry.PanelY + 51);
}

bool AllBlack(const Picture& p) {
    for (std::uint8_t pixel : p.pixels) {
        if (pixel != 0) {
            return false;
        }
    }
    return true;
}

Picture LinesLeftShowing(std::uint16_t n) {
    StartGame();
    ShowLinesLeft(n);
    return GrabLinesLeftBox();
}

TEST(GoalRound, ReachingTheGoalEndsItWithTheBoxBlank) {
    StartGame();
    settings.OnlyPiece = 1;
    LayOut(FourRowsOpenAtColumn4);
    const ScriptedKeys scripted = Script("+1 dump:start +10 PgDn");
    RunRound(99, 4, NormalRules);
    EXPECT_EQ(game.LinesDone, 4);
    EXPECT_EQ(game.RoundFailed, 0);
    EXPECT_EQ(playfield.ToppedOut, 0);
    EXPECT_EQ(game.Score, 500);
    EXPECT_TRUE(AllBlack(GrabLinesLeftBox())) << "the box still shows a number";
    for (const std::string& row : PlayfieldRows()) {
        EXPECT_EQ(row, "..........") << "a piece came in after the goal";
    }
    const Picture four = LinesLeftShowing(4);
    const Moment* start = FindMoment("start");
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(Crop(start->screen, four) == four) << "the box does not show the goal at first";
}

TEST(GoalRound, TheBoxShowsWhatIsLeftAndKeepsItOverALandingWithoutRows) {
    StartGame();
    settings.OnlyPiece = 1;
    LayOut(FourRowsOpenAtColumn4);
    // The first I makes four rows; the second lands in the empty well and makes none.
    const ScriptedKeys scripted = Script("+10 PgDn +200 dump:one +10 PgDn +200 dump:still q");
    RunRound(99, 5, NormalRules);
    EXPECT_EQ(game.RoundFailed, 1);
    const Picture one = LinesLeftShowing(1);
    for (const char* name : {"one", "still"}) {
        const Moment* m = FindMoment(name);
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(Crop(m->screen, one) == one) << "at " << name << " the box does not read 1";
    }
    EXPECT_EQ(FindMoment("still")->lines, 4);
}

struct TopOutCase {
    std::uint16_t goal;
    int failed;
};

std::ostream& operator<<(std::ostream& out, const TopOutCase& c) {
    return out << "goal " << c.goal;
}

class TopOut : public ::testing::TestWithParam<TopOutCase> {};

// A column of blocks up to row 4 under the spawn: the first I lands in rows 0..3.
TEST_P(TopOut, EndsTheRoundWithoutCountingTheLandingAndLeavesKeysWaiting) {
    const TopOutCase& c = GetParam();
    StartGame();
    settings.OnlyPiece = 1;
    Board column(18, "....0.....");
    LayOut(column);
    game.Score = 40;
    // The I lands at once; x and a come while its sweep sounds.
    const ScriptedKeys scripted = Script("+1 PgDn +5 x +5 a");
    RunRound(99, c.goal, NormalRules);
    EXPECT_EQ(playfield.ToppedOut, 1);
    EXPECT_EQ(game.RoundFailed, c.failed);
    EXPECT_EQ(playfield.StackTop, 22);
    EXPECT_EQ(game.StatBars[1].Count, 0) << "a top-out is not counted";
    EXPECT_EQ(game.Score, 40) << "a top-out earns nothing";
    EXPECT_EQ(PlayfieldRows()[0], "....#.....") << "no new piece after a top-out";
    ASSERT_TRUE(KeyPressed());
    EXPECT_EQ(ReadKey(), 'x');
    EXPECT_EQ(ReadKey(), 'a');
}

INSTANTIATE_TEST_SUITE_P(Table, TopOut, ::testing::Values(TopOutCase{0, 0}, TopOutCase{3, 1}));

TEST(RoundKeys, KeysTypedWhileAPieceLandsAndRowsGoAreLost) {
    StartGame();
    settings.OnlyPiece = 1;
    LayOut({"0000.00000"});
    // The I drops into column 4 and completes row 21 with blocks above it: sweep 170 ms, flash
    // 100 ms, tone 200 ms. a comes in the sweep, z in the flash, c in the tone.
    const ScriptedKeys scripted =
        Script("+10 PgDn +10 a +10 z +20 c +50 dump:after +50 x +1 dump:later q");
    RunRound(99, 0, NormalRules);
    const Moment* after = FindMoment("after");
    const Moment* later = FindMoment("later");
    ASSERT_TRUE(after != nullptr && later != nullptr);
    EXPECT_EQ(after->lines, 1);
    EXPECT_EQ(after->next, PieceType::I) << "a key typed during the landing was taken";
    EXPECT_EQ(later->next, PieceType::J) << "keys are not read again after the landing";
}

// The bars and the score ellipse start again only with a game that has no points yet; the
// levels of a tour go on adding to them.
TEST(RoundStart, RestartsTheStatisticsOnlyWhenTheScoreIsZero) {
    for (std::uint16_t score : {0, 120}) {
        StartGame();
        settings.OnlyPiece = 1;
        ResetStatistics();
        for (int i = 0; i < 5; ++i) {
            CountPiece(PieceType::L);
        }
        game.Score = score;
        AddScore(0, 0);
        const ScriptedKeys scripted = Script("+1 q");
        RunRound(99, 0, NormalRules);
        EXPECT_EQ(game.StatBars[2].Count, score == 0 ? 0 : 5) << "score " << score;
        EXPECT_EQ(Screen[466][465], score == 0 ? 5 : Colors[2]) << "score " << score;
        EXPECT_EQ(game.Score, score);
    }
}

// ToppedOut stays set after a round lost at the top until the next round starts.
TEST(RoundStart, PlaysOnAfterAnEarlierTopOut) {
    StartGame();
    settings.OnlyPiece = 7;
    playfield.ToppedOut = 1;
    const ScriptedKeys scripted = Script("+150 PgDn +50 dump:later q");
    RunRound(99, 0, NormalRules);
    const Moment* later = FindMoment("later");
    ASSERT_NE(later, nullptr) << "the round ended before its first landing";
    EXPECT_EQ(game.RoundFailed, 1);
    EXPECT_EQ(later->well[0], "....@@....") << "no second piece";
}

TEST(RoundStart, BlanksTheBoxOfAnEarlierRound) {
    StartGame();
    settings.OnlyPiece = 1;
    ShowLinesLeft(12);
    const ScriptedKeys scripted = Script("+1 q");
    RunRound(99, 0, NormalRules);
    EXPECT_TRUE(AllBlack(GrabLinesLeftBox()));
    EXPECT_EQ(game.LinesDone, 0);
}

} // namespace
