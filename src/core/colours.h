// The sixteen colour numbers by their names in the standard palette, for the drawing calls.
#pragma once
#include "platform/graphics.h"

// Colour 5 is the panels' own: the screen layout gives it the panel colour of the settings, and
// texts on a panel or the dialog box are erased by drawing them again in it.
enum class Colour : int {
    Black = 0,
    Blue = 1,
    Green = 2,
    Cyan = 3,
    Red = 4,
    Panel = 5,
    LightGrey = 7,
    DarkGrey = 8,
    LightBlue = 9,
    LightGreen = 10,
    LightCyan = 11,
    LightRed = 12,
    LightMagenta = 13,
    Yellow = 14,
    White = 15,
};

constexpr int Number(Colour colour) {
    return static_cast<int>(colour);
}

inline void SetColor(Colour colour) {
    SetColor(Number(colour));
}
inline void SetFillStyle(int pattern, Colour colour) {
    SetFillStyle(pattern, Number(colour));
}
inline void FloodFill(int x, int y, Colour border) {
    FloodFill(x, y, Number(border));
}
