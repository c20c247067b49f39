// The seven pieces: their spawn cells, the falling piece, and the next-piece preview.
#pragma once
#include <cstdint>

// 1..7: I, L, J, Z, S, T, O.
using PieceType = std::uint8_t;

struct PieceCell {
    std::uint8_t column, row;
};

extern PieceCell PieceCells[5]; // [1..4]; cell 3 is the centre of turns
extern PieceType CurrentPiece;
extern PieceType NextPiece;

// Puts the piece at its spawn cells, drawn and Falling, without looking at what was there.
// A type outside 1..7 changes nothing.
void SpawnPiece(PieceType type);
// Clears the preview box and draws the piece in it; a type outside 1..7 leaves the box empty.
void DrawPreview(PieceType type);
// One preview block, always 21 pixels across, around the centre (x, y).
void DrawPreviewCell(int colour, int x, int y);
