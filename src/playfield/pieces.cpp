// The seven pieces: their spawn cells, the falling piece, and the next-piece preview.
#include "playfield/pieces.h"
#include "core/colours.h"
#include "core/tables.h"
#include "platform/graphics.h"
#include "playfield/cell_drawing.h"
#include "playfield/well.h"

struct Point {
    int x, y;
};

// Indexed by Number(type), so entry 0 stays empty. The third cell of each piece is the one
// TryRotate turns about, so the order within a row matters: for T it is (4, 1), the middle of the
// bar.
static const PieceCell SpawnCells[8][CellsPerPiece] = {
    {},
    {{4, 0}, {4, 1}, {4, 2}, {4, 3}}, // I
    {{4, 0}, {5, 0}, {5, 1}, {5, 2}}, // L
    {{5, 0}, {4, 0}, {4, 1}, {4, 2}}, // J
    {{5, 0}, {5, 1}, {4, 1}, {4, 2}}, // Z
    {{4, 0}, {4, 1}, {5, 1}, {5, 2}}, // S
    {{4, 0}, {3, 1}, {4, 1}, {5, 1}}, // T
    {{4, 0}, {4, 1}, {5, 0}, {5, 1}}, // O
};

// Z, S and O are drawn in the cell order 1, 3, 2, 4.
static const int SpawnDrawOrder[8][CellsPerPiece] = {
    {},           {1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4},
    {1, 3, 2, 4}, {1, 3, 2, 4}, {1, 2, 3, 4}, {1, 3, 2, 4},
};

// Pixel centres in the preview box. Touching blocks are 21 pixels apart, the block's own width, so
// they share a border line.
static const Point PreviewCentres[8][CellsPerPiece] = {
    {},
    {{107, 378}, {107, 399}, {107, 420}, {107, 441}},
    {{96, 389}, {117, 389}, {117, 410}, {117, 431}},
    {{118, 389}, {97, 389}, {97, 410}, {97, 431}},
    {{118, 389}, {118, 410}, {97, 410}, {97, 431}},
    {{96, 389}, {96, 410}, {117, 410}, {117, 431}},
    {{86, 420}, {107, 420}, {128, 420}, {107, 399}},
    {{96, 399}, {117, 399}, {117, 420}, {96, 420}},
};

// Guards the table lookups, because a PieceType can hold a byte outside 1..7.
static bool IsPieceType(PieceType type) {
    return type >= PieceType::I && type <= PieceType::O;
}

void SpawnPiece(PieceType type) {
    if (!IsPieceType(type)) {
        return;
    }
    playfield.CurrentPiece = type;
    for (int i = 1; i <= CellsPerPiece; ++i) {
        // PieceCells counts from 1, the table's cells from 0.
        playfield.PieceCells[i] = SpawnCells[Number(type)][i - 1];
    }
    for (int i : SpawnDrawOrder[Number(type)]) {
        const PieceCell cell = playfield.PieceCells[i];
        DrawCell(Colors[Number(type)], cell.column, cell.row);
        Cell(cell.column, cell.row) = CellState::Falling;
    }
}

void DrawPreview(PieceType type) {
    SetFillStyle(SolidFill, Colour::Black);
    // The fill spreads from this point up to the dark grey frame. It runs before the type is
    // checked, so an invalid type still wipes the old preview.
    FloodFill(56, 358, Colour::DarkGrey);
    if (!IsPieceType(type)) {
        return;
    }
    for (const Point& centre : PreviewCentres[Number(type)]) {
        DrawPreviewCell(Colors[Number(type)], centre.x, centre.y);
    }
}

void DrawPreviewCell(int colour, int x, int y) {
    // The block spans x - 10 to x + 11. Seeds (4, 2) and (5, 2) lie above the diagonal, (19, 19)
    // below it.
    DrawBlock(colour, x - 10, y - 10, 21, 21, BlockSeeds{4, 2, 5, 2, 19, 19});
}
