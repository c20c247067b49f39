// The one look of a block in the well: drawing, erasing with neighbour repair, bulk redraws.
#include "playfield/cell_drawing.h"
#include "core/colours.h"
#include "core/settings.h"
#include "core/tables.h"
#include "platform/graphics.h"
#include "playfield/well.h"

static int CellX(int column) {
    return geometry.FieldLeft + column * settings.CellWidth;
}
static int CellY(int row) {
    return row * settings.CellHeight;
}

void DrawBlock(int colour, int x, int y, int w, int h, const BlockSeeds& seeds) {
    SetColor(Colour::LightGrey);
    Rectangle(x, y, x + w, y + h);
    Line(x + w, y, x, y + h);
    SetFillStyle(CloseDotFill, Colour::LightGrey);
    FloodFill(x + 2, y + 2, Colour::LightGrey);
    // The two seeds lie next to each other, so at least one of them is between the dots and
    // reaches the black of the upper-left half.
    SetFillStyle(SolidFill, colour);
    FloodFill(x + seeds.firstX, y + seeds.firstY, Colour::LightGrey);
    FloodFill(x + seeds.secondX, y + seeds.secondY, Colour::LightGrey);
    FloodFill(x + seeds.lowerRightX, y + seeds.lowerRightY, Colour::LightGrey);
    Line(x, y, x + w, y + h);
}

void DrawCell(int colour, int column, int row) {
    const int w = settings.CellWidth, h = settings.CellHeight;
    DrawBlock(colour, CellX(column), CellY(row), w, h, BlockSeeds{3, 1, 3, 2, w - 1, h - 1});
}

void EraseCell(std::uint8_t column, std::uint8_t row) {
    const int x = CellX(column), y = CellY(row), w = settings.CellWidth, h = settings.CellHeight;
    SetColor(Colour::Black);
    Rectangle(x, y, x + w, y + h);
    SetFillStyle(SolidFill, Colour::Black);
    FloodFill(x + 2, y + 2, Colour::Black);
    // Walls and floor are never consulted, so no line is drawn along the frame.
    SetColor(Colour::LightGrey);
    if (row > 0 && Cell(column, row - 1) != CellState::Empty) {
        Line(x, y, x + w, y);
    }
    if (row + 1 < FieldRows && Cell(column, row + 1) != CellState::Empty) {
        Line(x, y + h, x + w, y + h);
    }
    if (column > 0 && Cell(column - 1, row) != CellState::Empty) {
        Line(x, y, x, y + h);
    }
    if (column + 1 < FieldColumns && Cell(column + 1, row) != CellState::Empty) {
        Line(x + w, y, x + w, y + h);
    }
}

void RedrawSettled() {
    for (int row = 0; row < FieldRows; ++row) {
        for (int column = 0; column < FieldColumns; ++column) {
            if (Cell(column, row) == CellState::Settled) {
                DrawCell(Colors[0], column, row);
            }
        }
    }
}

void ClearWell() {
    SetFillStyle(SolidFill, Colour::Black);
    FloodFill(geometry.FieldLeft, 0, Colour::DarkGrey);
    EmptyPlayfieldCells();
}
