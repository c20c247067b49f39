// The score, the lines still needed and the piece statistics bars of the right panel.
#pragma once
#include <cstdint>

struct StatBar {
    std::int16_t X;      // left end of the bar's current column
    std::int16_t Y;      // pixel row of the next mark
    std::uint16_t Count; // pieces of the type counted
};

extern std::uint16_t Score; // additions wrap at 65536
extern StatBar StatBars[8]; // [1..7], one per piece type

// Adds the points, wrapping, and redraws the score; yellow once it beats the best of the table.
void AddScore(std::uint16_t points);
// The points of a landing that completes no row: more for a landing low in the well.
std::uint16_t LandingPoints();
void ShowLinesLeft(std::uint16_t n);
// Blanks the score and starts all seven bars again.
void ResetStatistics();
// One mark, a pixel high, on the bar of that type.
void CountPiece(std::uint8_t type);
