// The playfield model: the cell grid with its wall and floor sentinels, the stack's top row and
// the falling piece.
#include "playfield/well.h"
#include <algorithm>

Playfield playfield;

std::vector<std::string> PlayfieldRows() {
    std::vector<std::string> rows;
    for (int row = 0; row < FieldRows; ++row) {
        std::string line;
        for (int column = 0; column < FieldColumns; ++column) {
            const CellState cell = Cell(column, row);
            line += cell == CellState::Empty     ? '.'
                    : cell == CellState::Settled ? '#'
                    : cell == CellState::Falling ? '@'
                                                 : '?';
        }
        rows.push_back(line);
    }
    return rows;
}

void SetWellSentinels() {
    for (int column = 0; column < FieldColumns; ++column) {
        Cell(column, FieldRows) = CellState::Settled;
    }
    for (int row = 0; row < FieldRows; ++row) {
        Cell(-1, row) = CellState::Settled;
        Cell(FieldColumns, row) = CellState::Settled;
    }
    playfield.StackTop = FieldRows;
}

void EmptyPlayfieldCells() {
    for (int row = 0; row < FieldRows; ++row) {
        for (int column = 0; column < FieldColumns; ++column) {
            Cell(column, row) = CellState::Empty;
        }
    }
}

void PlaceCell(int column, int row, CellState state) {
    Cell(column, row) = state;
}

void SetStackTop(std::uint8_t row) {
    playfield.StackTop = row;
}

// Saying that the lowest row is 21 lets an optimising compiler see that no write leaves the
// grid either.
void ShiftRows(WellGrid& well, int bottom, int count, int stackTop) {
    for (int r = std::min(bottom, FieldRows - 1); r >= stackTop; --r) {
        for (int c = 0; c < FieldColumns; ++c) {
            CellOf(well, c, r) = CellOrEmpty(well, c, r - count);
        }
    }
}

void ShiftWell(int bottom, int count) {
    ShiftRows(playfield.Well, bottom, count, playfield.StackTop);
}
