// Moving, turning and dropping the falling piece, its landing and the top-out.
#pragma once
#include <cstdint>

enum class Direction { Down, Left, Right };

// One step, a landing, or a refused step.
void MovePiece(Direction direction);
// Straight down as far as the piece goes, then the landing.
void HardDrop();
// A quarter turn about cell 3 when the turn is allowed; the O piece never turns.
void TryRotate();
// A quarter turn about that cell, counter-clockwise on the screen, with no test.
void RotatePiece(int centre);
// A new fall interval starts with no landing seen yet, a new round with no top-out.
void ClearLanded();
void ClearToppedOut();
