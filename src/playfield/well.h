// The playfield model: the cell grid with its wall and floor sentinels, the stack's top row and
// the falling piece.
#pragma once
#include "core/settings.h"
#include <cstdint>
#include <string>
#include <vector>

// A byte other than these can come in from a tour file and is kept as it is.
enum class CellState : std::uint8_t { Empty = 0, Settled = 1, Falling = 2 };

constexpr int WellColumns = FieldColumns + 2; // columns -1..10: a wall on either side
constexpr int WellRows = FieldRows + 3;       // rows -2..22: two above the top, the floor

// The number indexes the tables by piece type (colours, spawn cells, statistics bars); a number
// outside 1..7 is no piece.
enum class PieceType : std::uint8_t { I = 1, L, J, Z, S, T, O };
constexpr int Number(PieceType type) {
    return static_cast<int>(type);
}

constexpr int CellsPerPiece = 4;

struct PieceCell {
    std::uint8_t column, row;
};

// Column by column, so the cells above and below a cell are its neighbouring bytes.
using WellGrid = CellState[WellColumns][WellRows];

struct Playfield {
    WellGrid Well = {};
    // The smallest row known to hold a Settled block of the playfield; 22 for none.
    std::uint8_t StackTop = 0;
    PieceCell PieceCells[CellsPerPiece + 1] = {}; // [1..4]; cell 3 is the centre of turns
    PieceType CurrentPiece = {};
    bool Landed = false;
    bool ToppedOut = false;
};

// Written by the playfield's own operations only.
extern Playfield playfield;

inline CellState& CellOf(WellGrid& well, int column, int row) {
    return well[column + 1][row + 2];
}
inline CellState CellOf(const WellGrid& well, int column, int row) {
    return well[column + 1][row + 2];
}
// For looks that may fall outside the grid: there is nothing out there, so it reads Empty.
inline CellState CellOrEmpty(const WellGrid& well, int column, int row) {
    bool inside = column >= -1 && column <= FieldColumns && row >= -2 && row <= FieldRows;
    return inside ? CellOf(well, column, row) : CellState::Empty;
}
inline CellState& Cell(int column, int row) {
    return CellOf(playfield.Well, column, row);
}
inline CellState CellOrEmpty(int column, int row) {
    return CellOrEmpty(playfield.Well, column, row);
}

// Rows 0..21 of the playfield as text, a character a cell: '.' Empty, '#' Settled, '@' Falling,
// '?' any other byte. For looking at the well from outside the game: a dump, a test.
std::vector<std::string> PlayfieldRows();

// The floor first, then both walls row by row; the corners below the walls stay Empty.
void SetWellSentinels();
// Every playfield cell, rows 0..21, Empty; the walls and floor stay.
void EmptyPlayfieldCells();
// A cell of a level laid out before a round; the stack top is the level's to set.
void PlaceCell(int column, int row, CellState state);
void SetStackTop(std::uint8_t row);

// Rows stackTop..bottom of the grid take the contents of the rows count above them. Rows above
// the grid read as Empty, so a stack reaching the top rows (which a hand-made tour file can lay
// out) never makes the shift read outside the grid; rows below 21 are never shifted.
void ShiftRows(WellGrid& well, int bottom, int count, int stackTop);
// The same on the playfield, from its StackTop.
void ShiftWell(int bottom, int count);
