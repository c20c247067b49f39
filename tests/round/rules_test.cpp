// The round's rules as plain functions over values: the speed-up, the landing points and the
// complete rows of a landing.
#include "round/line_clear.h"
#include "round/round_loop.h"
#include "round/score.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// One landing: the interval and the landing count before it and after it. The fields are ints, but
// the test narrows the first two to bytes, so they must stay within 0 to 255.
struct SpeedUpCase {
    int rallenty, landings; // before the landing
    int rallentyAfter, landingsAfter;
};

class SpeedUpRule : public ::testing::TestWithParam<SpeedUpCase> {};

TEST_P(SpeedUpRule, ShrinksTheIntervalEverySixthLanding) {
    const SpeedUpCase& c = GetParam();
    const FallSpeed after =
        SpeedUp({static_cast<std::uint8_t>(c.rallenty), static_cast<std::uint8_t>(c.landings)});
    EXPECT_EQ(after.rallenty, c.rallentyAfter);
    EXPECT_EQ(after.landings, c.landingsAfter);
}

// The neighbouring pairs pin the edges of the steps: 84 less 4 and 83 less 3 both give 80, so a
// limit off by one would show. At interval 0 the count stays at 5 instead of going back to 0. The
// row with 255 fails if the byte is taken as signed.
INSTANTIATE_TEST_SUITE_P(
    Table, SpeedUpRule,
    ::testing::Values(SpeedUpCase{99, 0, 99, 1},                            // counted, not yet due
                      SpeedUpCase{99, 4, 99, 5}, SpeedUpCase{99, 5, 95, 0}, // above 83: by 4
                      SpeedUpCase{84, 5, 80, 0}, SpeedUpCase{83, 5, 80, 0}, // up to 83: by 3
                      SpeedUpCase{53, 5, 50, 0}, SpeedUpCase{52, 5, 50, 0}, // up to 52: by 2
                      SpeedUpCase{12, 5, 10, 0}, SpeedUpCase{11, 5, 10, 0}, // 11 and below: by 1
                      SpeedUpCase{1, 5, 0, 0}, SpeedUpCase{0, 5, 0, 5}, // stopped: nothing counts
                      SpeedUpCase{255, 5, 251, 0}));

struct LandingPointsCase {
    const char* what;
    int rows[4];
    int difficulty;
    int points;
};

class LandingPointsRule : public ::testing::TestWithParam<LandingPointsCase> {};

TEST_P(LandingPointsRule, OneMoreBelowRowNineOnAverage) {
    const LandingPointsCase& c = GetParam();
    PieceCell cells[5] = {};
    // The piece's cells are numbered from 1, so element 0 stays zero. Only the rows vary; the
    // column is 4 throughout.
    for (int i = 0; i < 4; ++i) {
        cells[i + 1] = {4, static_cast<std::uint8_t>(c.rows[i])};
    }
    EXPECT_EQ(LandingPoints(cells, static_cast<DifficultyLevel>(c.difficulty)), c.points) << c.what;
}

// The average is a whole-number division: rows 9, 9, 10 and 11 add up to 39, which gives 9 and so
// 3 - 1 = 2 points, while 40 gives 10 and the full 3. With difficulty 0 the subtraction ends at
// 65535.
INSTANTIATE_TEST_SUITE_P(
    Table, LandingPointsRule,
    ::testing::Values(
        LandingPointsCase{"Easy, high", {0, 1, 2, 3}, 1, 0},
        LandingPointsCase{"Easy, low", {18, 19, 20, 21}, 1, 1},
        LandingPointsCase{"Difficult, average 9.75 counts as 9", {9, 9, 10, 11}, 3, 2},
        LandingPointsCase{"Difficult, average 10", {10, 10, 10, 10}, 3, 3},
        LandingPointsCase{"menu left: difficulty 0 wraps high", {0, 0, 0, 0}, 0, 65535}));

// The well as rows of text: '#' Settled, '.' Empty, bottom-aligned so the last string is row 21.
void Fill(WellGrid& well, const std::vector<std::string>& rows) {
    // Two strings start at row 20. Rows above the first string keep what the caller put there, and
    // each string needs ten characters.
    const int first = 22 - static_cast<int>(rows.size());
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        for (int c = 0; c <= 9; ++c) {
            CellOf(well, c, first + r) = rows[r][c] == '#' ? CellState::Settled : CellState::Empty;
        }
    }
}

struct CompleteRowsCase {
    const char* what;
    std::vector<std::string> rows;
    // One row for each cell, in any order and with repeats.
    int pieceRows[4];
    std::vector<int> complete; // topmost first
};

class CompleteRowsRule : public ::testing::TestWithParam<CompleteRowsCase> {};

TEST_P(CompleteRowsRule, AreThoseOfThePieceWithNoGap) {
    const CompleteRowsCase& c = GetParam();
    PieceCell cells[5] = {};
    for (int i = 0; i < 4; ++i) {
        cells[i + 1] = {0, static_cast<std::uint8_t>(c.pieceRows[i])};
    }
    WellGrid well = {};
    Fill(well, c.rows);
    const CompleteRows found = FindCompleteRows(well, cells);
    // The rows found lie in elements 1 to n, so n = 2 copies row[1] and row[2]. Comparing whole
    // vectors checks number and order together.
    std::vector<int> rows(found.row + 1, found.row + 1 + found.n);
    EXPECT_EQ(rows, c.complete) << c.what;
}

const std::string Full = "##########";
const std::string Gap = "####.#####";

// In the split case the strings fill rows 19 to 21: the piece names 19 twice, which counts once,
// and row 20 drops out for its gap.
INSTANTIATE_TEST_SUITE_P(
    Table, CompleteRowsRule,
    ::testing::Values(
        CompleteRowsCase{"none", {Gap, Gap}, {20, 20, 21, 21}, {}},
        CompleteRowsCase{"one, counted once for two cells", {Gap, Full}, {20, 21, 21, 21}, {21}},
        CompleteRowsCase{"split by a gap, sorted", {Full, Gap, Full}, {21, 19, 20, 19}, {19, 21}},
        CompleteRowsCase{"four", {Full, Full, Full, Full}, {21, 20, 19, 18}, {18, 19, 20, 21}},
        CompleteRowsCase{"a full row the piece is not in", {Full, Gap}, {21, 21, 21, 21}, {}},
        CompleteRowsCase{"the floor is no playfield row", {Full}, {22, 22, 21, 21}, {21}}));

} // namespace
