// The playfield model: the cell grid with its wall and floor sentinels, and the stack's top row.
#include "playfield/well.h"

std::uint8_t Well[WellColumns][WellRows] = {};
std::uint8_t StackTop = 0;

void SetWellSentinels() {
    for (int column = 0; column <= 9; ++column) {
        Cell(column, 22) = Settled;
    }
    for (int row = 0; row <= 21; ++row) {
        Cell(-1, row) = Settled;
        Cell(10, row) = Settled;
    }
    StackTop = 22;
}
