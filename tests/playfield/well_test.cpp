// Shifting the well's rows down over removed ones, as a plain function over a grid.
#include "playfield/well.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Rows 0..21 as text: a letter is a cell of that byte ('a' 1, 'b' 2, ...), '.' Empty.
void Fill(WellGrid& well, const std::vector<std::string>& rows) {
    // Only the 22 rows of 10 playing cells are written; the walls keep what the grid held before.
    // 'q' becomes byte 17.
    for (int r = 0; r < 22; ++r) {
        for (int c = 0; c <= 9; ++c) {
            const char ch = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            CellOf(well, c, r) = ch == '.' ? CellState::Empty : CellState(ch - 'a' + 1);
        }
    }
}

// The inverse of Fill, so that a failed comparison prints readable rows instead of bytes.
std::vector<std::string> TextOf(const WellGrid& well) {
    std::vector<std::string> rows;
    for (int r = 0; r < 22; ++r) {
        std::string line;
        for (int c = 0; c <= 9; ++c) {
            const auto byte = static_cast<int>(CellOf(well, c, r));
            line += byte == 0 ? '.' : static_cast<char>('a' + byte - 1);
        }
        rows.push_back(line);
    }
    return rows;
}

// Rows 0..21, all Empty except those given from `first` on.
std::vector<std::string> Rows(int first, const std::vector<std::string>& given) {
    std::vector<std::string> rows(22, "..........");
    for (std::size_t i = 0; i < given.size(); ++i) {
        // first plus the number of given rows must not exceed 22: Rows(19, ...) has room for
        // three.
        rows[static_cast<std::size_t>(first) + i] = given[i];
    }
    return rows;
}

// bottom is the lowest removed row, count how many rows go, and stackTop the highest row that is
// rewritten.
struct ShiftCase {
    const char* what;
    std::vector<std::string> before;
    int bottom, count, stackTop;
    std::vector<std::string> after;
};

class ShiftRowsRule : public ::testing::TestWithParam<ShiftCase> {};

// Each row r from bottom up to stackTop takes row r - count. With bottom 20, count 1 and stackTop
// 19, row 20 takes row 19 and row 19 takes the Empty row 18, while row 21 stays.
TEST_P(ShiftRowsRule, RowsFromTheStackTopTakeTheRowsAboveThem) {
    const ShiftCase& c = GetParam();
    WellGrid well = {};
    Fill(well, c.before);
    ShiftRows(well, c.bottom, c.count, c.stackTop);
    EXPECT_EQ(TextOf(well), c.after) << c.what;
    // TextOf reads columns 0 to 9 only, so a wall cell needs its own check. It is Empty because
    // the grid began zeroed.
    EXPECT_EQ(CellOf(well, -1, 21), CellState::Empty) << "the walls are not touched";
}

// In the third case row 18 takes row 17, but row 17 lies above stackTop and is not rewritten, so
// the 'e' row appears twice.
INSTANTIATE_TEST_SUITE_P(
    Table, ShiftRowsRule,
    ::testing::Values(
        ShiftCase{"one row out of three", Rows(19, {"a.........", "bbbbbbbbbb", "..c......."}), 20,
                  1, 19, Rows(19, {"..........", "a.........", "..c......."})},
        ShiftCase{"two rows at the bottom",
                  Rows(18, {"a.........", "b.........", "cccccccccc", "dddddddddd"}), 21, 2, 18,
                  Rows(18, {"..........", "..........", "a.........", "b........."})},
        ShiftCase{"rows above the stack top stay",
                  Rows(17, {"e.........", "a.........", "bbbbbbbbbb"}), 19, 1, 18,
                  Rows(17, {"e.........", "e.........", "a........."})},
        ShiftCase{"odd bytes move as they are", Rows(20, {"q.........", "bbbbbbbbbb"}), 21, 1, 20,
                  Rows(20, {"..........", "q........."})},
        // A hand-made tour can stack to the top: above row 0 there is nothing to take.
        ShiftCase{"the top rows take Empty from above the grid",
                  Rows(0, {"aaaaaaaaaa", "bbbbbbbbbb", "cccccccccc", "dddddddddd"}), 3, 4, 0,
                  Rows(0, {})},
        ShiftCase{"a bottom below row 21 shifts from row 21",
                  Rows(20, {"a.........", "b........."}), 25, 1, 20,
                  Rows(20, {"..........", "a........."})}));

} // namespace
