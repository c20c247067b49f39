// Moving, turning and dropping the falling piece, its landing and the top-out.
#pragma once
#include <cstdint>
#include <string_view>

extern std::uint8_t Landed;
extern std::uint8_t ToppedOut;

// "Down", "Left", or anything else for right: one step, a landing, or a refused step.
void MovePiece(std::string_view direction);
// Straight down as far as the piece goes, then the landing.
void HardDrop();
// A quarter turn about cell 3 when the turn is allowed; the O piece never turns.
void TryRotate();
// A quarter turn about that cell, counter-clockwise on the screen, with no test.
void RotatePiece(int centre);
