// The seven pieces: the falling piece's cells and the pieces in play and in preview.
#include "playfield/pieces.h"

PieceCell PieceCells[5] = {};
PieceType CurrentPiece = 0;
PieceType NextPiece = 0;
