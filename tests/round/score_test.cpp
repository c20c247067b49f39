// The score with its wrap and colour, the points of a landing, and the piece statistics bars.
#include "round/line_clear.h"
#include "round_fixture.h"
#include <gtest/gtest.h>
#include <set>

namespace {

using namespace round_fixture;

// The inside of the score ellipse and a little of its rim.
Picture GrabScore() {
    return Grab(geometry.PanelX - 66, geometry.PanelY - 20, geometry.PanelX + 66,
                geometry.PanelY + 20);
}

std::set<int> ColoursIn(const Picture& p) {
    return std::set<int>(p.pixels.begin(), p.pixels.end());
}

struct LandingCase {
    const char* what;
    int difficulty;
    int type;
    PieceCell cells[4];
    int points;
};

std::ostream& operator<<(std::ostream& out, const LandingCase& c) {
    return out << c.what;
}

class LandingPoints : public ::testing::TestWithParam<LandingCase> {};

// A landing that completes no row earns a point more when it lies, on average, below row 9.
TEST_P(LandingPoints, DependOnTheDifficultyAndHowLowThePieceLies) {
    const LandingCase& c = GetParam();
    StartGame();
    playfield.CurrentPiece = static_cast<PieceType>(c.type);
    for (int i = 0; i < 4; ++i) {
        playfield.PieceCells[i + 1] = c.cells[i];
        Cell(c.cells[i].column, c.cells[i].row) = CellState::Settled;
        DrawCell(Colors[c.type], c.cells[i].column, c.cells[i].row);
    }
    game.Score = 100;
    ClearLines({.difficulty = static_cast<DifficultyLevel>(c.difficulty)});
    EXPECT_EQ(game.Score, 100 + c.points);
    EXPECT_EQ(game.LinesDone, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LandingPoints,
    ::testing::Values(
        LandingCase{"Easy, O in rows 6 and 7", 1, 7, {{4, 6}, {4, 7}, {5, 6}, {5, 7}}, 0},
        LandingCase{"Easy, O in rows 20 and 21", 1, 7, {{4, 20}, {4, 21}, {5, 20}, {5, 21}}, 1},
        LandingCase{"Normal, I in rows 8 to 11", 2, 1, {{4, 8}, {4, 9}, {4, 10}, {4, 11}}, 1},
        LandingCase{"Normal, I in rows 9 to 12", 2, 1, {{4, 9}, {4, 10}, {4, 11}, {4, 12}}, 2},
        LandingCase{"Difficult, I in rows 8 to 11", 3, 1, {{4, 8}, {4, 9}, {4, 10}, {4, 11}}, 2},
        LandingCase{"Difficult, I in rows 9 to 12", 3, 1, {{4, 9}, {4, 10}, {4, 11}, {4, 12}}, 3},
        LandingCase{
            "Difficult, rows adding up to 39", 3, 6, {{4, 9}, {3, 10}, {4, 10}, {5, 10}}, 2},
        LandingCase{
            "Difficult, rows adding up to 40", 3, 1, {{3, 10}, {4, 10}, {5, 10}, {6, 10}}, 3},
        LandingCase{"Easy, at the very top", 1, 7, {{4, 4}, {4, 5}, {5, 4}, {5, 5}}, 0},
        LandingCase{"Normal, on the floor", 2, 7, {{0, 20}, {0, 21}, {1, 20}, {1, 21}}, 2}));

TEST(AddScore, ZeroPointsStillShowTheScore) {
    StartGame();
    ResetStatistics();
    const std::set<int> blank = ColoursIn(GrabScore());
    ASSERT_EQ(blank.count(Colors[8]), 0u);
    AddScore(0, 0);
    EXPECT_EQ(game.Score, 0);
    const Picture shown = GrabScore();
    EXPECT_EQ(ColoursIn(shown).count(Colors[8]), 1u) << "no 0 in the ellipse";
    // The digit is centred on the ellipse, a little above its middle.
    int left = 9999, right = -1, top = 9999, bottom = -1;
    for (int y = shown.top; y <= shown.bottom; ++y) {
        for (int x = shown.left; x <= shown.right; ++x) {
            if (shown.at(x, y) == Colors[8]) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    EXPECT_NEAR((left + right) / 2.0, geometry.PanelX, 2.0);
    EXPECT_NEAR((top + bottom) / 2.0, geometry.PanelY - 2, 2.5);
}

// Two ways to the same score must leave the same picture: the old digits are gone.
struct SamePictureCase {
    const char* what;
    std::uint16_t start;
    std::vector<std::uint16_t> additions;
    std::uint16_t score;
};

std::ostream& operator<<(std::ostream& out, const SamePictureCase& c) {
    return out << c.what;
}

class ScoreRedraw : public ::testing::TestWithParam<SamePictureCase> {};

TEST_P(ScoreRedraw, ShowsOnlyTheNewScore) {
    const SamePictureCase& c = GetParam();
    StartGame();
    game.Score = c.start;
    for (std::uint16_t points : c.additions) {
        AddScore(points, 2000);
    }
    EXPECT_EQ(game.Score, c.score);
    const Picture shown = GrabScore();

    StartGame();
    AddScore(c.score, 2000);
    EXPECT_TRUE(shown == GrabScore()) << "the ellipse does not show just " << c.score;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScoreRedraw,
    ::testing::Values(SamePictureCase{"8 then 7 more", 0, {8, 7}, 15},
                      SamePictureCase{"a long number replaced by a short one", 60000, {5536, 9}, 9},
                      SamePictureCase{"65530 plus 15 wraps to 9", 65530, {15}, 9},
                      SamePictureCase{"65535 plus 1 wraps to 0", 65535, {1}, 0}));

struct ColourCase {
    const char* what;
    std::uint16_t best, start, points;
    int colour;
};

std::ostream& operator<<(std::ostream& out, const ColourCase& c) {
    return out << c.what;
}

class ScoreColour : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ScoreColour, YellowOnlyAboveTheBestOfTheTable) {
    const ColourCase& c = GetParam();
    StartGame();
    game.Score = c.start;
    AddScore(c.points, c.best);
    const std::set<int> colours = ColoursIn(GrabScore());
    const int other = c.colour == Colors[10] ? Colors[8] : Colors[10];
    EXPECT_EQ(colours.count(c.colour), 1u);
    EXPECT_EQ(colours.count(other), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScoreColour,
    ::testing::Values(ColourCase{"equal to the best stays light cyan", 2000, 1985, 15, 11},
                      ColourCase{"one above the best is yellow", 2000, 1986, 15, 14},
                      ColourCase{"no table yet: 0 equals 0", 0, 0, 0, 11},
                      ColourCase{"no table yet: 1 beats 0", 0, 0, 1, 14},
                      ColourCase{"compared unsigned: 40000 beats 100", 100, 39985, 15, 14},
                      ColourCase{"after a wrap the score is small again", 2000, 65530, 15, 11}));

// Where the bar of a type puts its n-th mark: a column of 60, then columns of 59, each 6 pixels
// right of the last.
struct BarCase {
    PieceType type;
    int marks;
    int x, y; // the left end of the last mark
};

std::ostream& operator<<(std::ostream& out, const BarCase& c) {
    return out << "type " << Number(c.type) << ", " << c.marks << " marks";
}

class StatisticsBar : public ::testing::TestWithParam<BarCase> {};

TEST_P(StatisticsBar, PutsTheMarkWhereItBelongs) {
    const BarCase& c = GetParam();
    StartGame();
    ResetStatistics();
    for (int i = 0; i < c.marks; ++i) {
        CountPiece(c.type);
    }
    const int colour = Colors[Number(c.type)];
    for (int x = c.x; x <= c.x + 4; ++x) {
        EXPECT_EQ(Screen[c.y][x], colour) << "x " << x;
    }
    EXPECT_EQ(Screen[c.y][c.x + 5], 5) << "a mark is 5 pixels wide";
    EXPECT_EQ(Screen[c.y][c.x - 1], 5) << "a gap of one pixel between columns";
    if (c.marks > 60) {
        EXPECT_EQ(Screen[470][c.x - 6], colour) << "the previous column";
    }
    EXPECT_EQ(Screen[c.y - 1][c.x], 5) << "the last mark is the top of its column";
    EXPECT_EQ(Screen[471][c.x], 0) << "the base line stays";
    EXPECT_EQ(game.StatBars[Number(c.type)].Count, c.marks);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StatisticsBar,
    ::testing::Values(BarCase{PieceType::I, 1, 440, 470}, BarCase{PieceType::Z, 1, 515, 470},
                      BarCase{PieceType::O, 1, 590, 470}, BarCase{PieceType::J, 2, 490, 469},
                      BarCase{PieceType::J, 60, 490, 411}, BarCase{PieceType::J, 61, 496, 470},
                      BarCase{PieceType::J, 119, 496, 412}, BarCase{PieceType::J, 120, 502, 470},
                      BarCase{PieceType::J, 179, 508, 470}));

// Every pixel of the bars' area, y 400..470, x 435..635, that is not the panel colour.
std::set<std::pair<int, int>> BarPixels() {
    std::set<std::pair<int, int>> marked;
    for (int y = 400; y <= 470; ++y) {
        for (int x = 435; x <= 635; ++x) {
            if (Screen[y][x] != 5) {
                marked.insert({x, y});
            }
        }
    }
    return marked;
}

TEST(ResetStatistics, PaintsTheBarsBackAndStartsThemAgain) {
    StartGame();
    ResetStatistics();
    ASSERT_TRUE(BarPixels().empty());
    const int counts[8] = {0, 3, 70, 1, 130, 59, 61, 150};
    for (int type = 1; type <= 7; ++type) {
        for (int i = 0; i < counts[type]; ++i) {
            CountPiece(static_cast<PieceType>(type));
        }
    }
    game.Score = 15;
    AddScore(0, 0);
    ASSERT_FALSE(BarPixels().empty());

    ResetStatistics();
    EXPECT_TRUE(BarPixels().empty());
    for (int x = 430; x <= 630; ++x) {
        EXPECT_EQ(Screen[471][x], 0) << "base line at x " << x;
    }
    const std::set<int> ellipse = ColoursIn(GrabScore());
    EXPECT_EQ(ellipse.count(Colors[8]) + ellipse.count(Colors[10]), 0u) << "score not blanked";
    for (int type = 1; type <= 7; ++type) {
        EXPECT_EQ(game.StatBars[type].Count, 0);
        CountPiece(static_cast<PieceType>(type));
        EXPECT_EQ(Screen[470][25 * type + 415], Colors[type]) << "type " << type;
    }
}

// The seeds of the repaint run along y 470 from x 435 to 605. A column starting further right
// (an O bar's fourth) is painted back only through what joins it to a seeded column, as the
// black base line under the bars does; on its own it stays.
class LoneBarColumn : public ::testing::TestWithParam<std::pair<int, bool>> {};

TEST_P(LoneBarColumn, IsPaintedBackOnlyWhenASeedFallsOnIt) {
    const auto [x, paintedBack] = GetParam();
    StartGame();
    ResetStatistics();
    game.StatBars[7] = StatBar{static_cast<std::int16_t>(x), 470, 120};
    CountPiece(PieceType::O);
    ASSERT_EQ(Screen[470][x], Colors[7]);
    ResetStatistics();
    for (int i = x; i <= x + 4; ++i) {
        EXPECT_EQ(Screen[470][i], paintedBack ? 5 : Colors[7]) << "x " << i;
    }
}

// In a game an O bar's fourth column never stands alone: its first column carries a seed, and the
// fill runs from there through the black base line into every column, the fourth one too.
TEST(ResetStatistics, AnOBarsFourthColumnGoesWithTheRestThroughTheBaseLine) {
    StartGame();
    ResetStatistics();
    for (int i = 0; i < 180; ++i) {
        CountPiece(PieceType::O);
    }
    ASSERT_EQ(game.StatBars[7].X, 608);
    ASSERT_EQ(Screen[470][608], Colors[7]);
    ResetStatistics();
    EXPECT_TRUE(BarPixels().empty());
}

INSTANTIATE_TEST_SUITE_P(Columns, LoneBarColumn,
                         ::testing::Values(std::pair{590, true}, std::pair{602, true},
                                           std::pair{608, false}));

} // namespace
