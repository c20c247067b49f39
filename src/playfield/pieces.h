// The seven pieces: their spawn cells, the falling piece, and the next-piece preview.
#pragma once
#include "playfield/well.h"

// Puts the piece at its spawn cells, drawn and Falling, without looking at what was there; it
// becomes the current piece. A type outside 1..7 changes nothing.
void SpawnPiece(PieceType type);
// Clears the preview box and draws the piece in it; a type outside 1..7 leaves the box empty.
void DrawPreview(PieceType type);
// One preview block, always 21 pixels across, around the centre (x, y).
void DrawPreviewCell(int colour, int x, int y);
