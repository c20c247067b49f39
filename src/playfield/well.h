// The playfield model: the cell grid with its wall and floor sentinels, and the stack's top row.
#pragma once
#include <cstdint>

enum CellState : std::uint8_t { Empty = 0, Settled = 1, Falling = 2 };

constexpr int WellColumns = 12; // columns -1..10
constexpr int WellRows = 25;    // rows -2..22
// Column by column, so the cells above and below a cell are its neighbouring bytes. A byte
// other than a CellState can come in from a tour file and is kept as it is.
extern std::uint8_t Well[WellColumns][WellRows];
// The smallest row known to hold a Settled block of the playfield; 22 for none.
extern std::uint8_t StackTop;

inline std::uint8_t& Cell(int column, int row) {
    return Well[column + 1][row + 2];
}
// For looks that may fall outside the grid: there is nothing out there, so it reads Empty.
inline std::uint8_t CellOrEmpty(int column, int row) {
    bool inside = column >= -1 && column <= 10 && row >= -2 && row <= 22;
    return inside ? Cell(column, row) : static_cast<std::uint8_t>(Empty);
}

// The floor first, then both walls row by row; the corners below the walls stay Empty.
void SetWellSentinels();
