// Removing the complete rows of a landing: the flash, the shift of the model and of the picture.
#pragma once
#include "playfield/well.h"
#include "round/score.h"

// The whole handling of one landing that did not end the game: counts the piece, scores it,
// and removes the complete rows among those of the landed piece.
void ClearLines(const ScoringRules& rules);

// The complete rows among those of the landed piece's cells, topmost first: row[1..n].
struct CompleteRows {
    int row[CellsPerPiece + 1];
    int n;
};
CompleteRows FindCompleteRows(const WellGrid& well, const PieceCell (&cells)[CellsPerPiece + 1]);

// A white outline runs from the band's edge to its middle while the band turns black; the keys
// typed meanwhile are lost.
void FlashRows(int top, int bottom);
// Moves the picture of rows top - count .. above down by count rows in one copy, then mends
// the grid line under it.
void ShiftPicture(int count, int top, int above);
