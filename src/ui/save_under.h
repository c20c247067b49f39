// The one picture buffer that the row collapse, the pause and the dialog box take in turn.
#pragma once
#include <cstddef>

// Takes the buffer and copies the rectangle with these corners into it.
void SaveUnder(int x1, int y1, int x2, int y2);
// Puts the saved picture with its top left corner at (x, y) and gives the buffer back.
void RestoreSaveUnder(int x, int y);
// The bytes the buffer holds now: 0 whenever it has been given back.
std::size_t SaveUnderBytes();
