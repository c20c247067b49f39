// The one look of a block in the well: drawing, erasing with neighbour repair, bulk redraws.
#pragma once
#include <cstdint>

// Where the solid fills of a block start, as offsets from its top-left corner.
struct BlockSeeds {
    int firstX, firstY, secondX, secondY, lowerRightX, lowerRightY;
};

// A block w x h with its top-left corner at (x, y): grey outline and X, the upper-left half
// the colour sprinkled with grey dots, the lower-right half plain colour.
void DrawBlock(int colour, int x, int y, int w, int h, const BlockSeeds& seeds);
// Leaves the drawing colour 7 and the fill solid in the block's colour; does not touch Well.
void DrawCell(int colour, int column, int row);
// Paints the cell black and restores the border lines it shares with occupied neighbours in
// Well; leaves the drawing colour 7 and the fill solid black.
void EraseCell(std::uint8_t column, std::uint8_t row);
// Every Settled playfield cell in white.
void RedrawSettled();
// Blacks out the inside of the well frame, mouth included, and empties every playfield cell.
void ClearWell();
