// The seven pieces: the falling piece's cells and the pieces in play and in preview.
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
