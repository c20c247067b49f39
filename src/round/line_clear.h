// Removing the complete rows of a landing: the flash, the shift of the model and of the picture.
#pragma once
#include "platform/memory.h"
#include <cstdint>

// The one picture buffer that the row collapse, the pause and the dialog box take in turn,
// each giving it back within the same operation.
extern PictureBuffer SaveUnder;

// The whole handling of one landing that did not end the game: counts the piece, scores it,
// and removes the complete rows among those of the landed piece.
void ClearLines();
// A white outline runs from the band's edge to its middle while the band turns black; the keys
// typed meanwhile are lost.
void FlashRows(int top, int bottom);
// In Well, rows StackTop..bottom take the contents of the rows count above them.
void ShiftWell(int bottom, int count);
// Moves the picture of rows top - count .. above down by count rows in one copy, then mends
// the grid line under it.
void ShiftPicture(int count, int top, int above);
