// The score and the counters of the current game, the lines still needed and the piece
// statistics bars of the right panel.
#pragma once
#include "core/tables.h"
#include "playfield/well.h"
#include <cstdint>

struct StatBar {
    std::int16_t X;      // left end of the bar's current column
    std::int16_t Y;      // pixel row of the next mark
    std::uint16_t Count; // pieces of the type counted
};

// The current game, owned by the round: each mode starts it at a Score of 0.
struct Game {
    std::uint16_t Score = 0; // additions wrap at 65536
    std::uint16_t LinesDone = 0;
    bool RoundFailed = false; // a game with a goal lost, or any game quit
    PieceType NextPiece = {};
    // [1..7], one per piece type, each at the bottom of its first column.
    StatBar StatBars[8] = {{},
                           {440, 470, 0},
                           {465, 470, 0},
                           {490, 470, 0},
                           {515, 470, 0},
                           {540, 470, 0},
                           {565, 470, 0},
                           {590, 470, 0}};
};
extern Game game;

// What the mode playing a round scores it by.
struct ScoringRules {
    DifficultyLevel difficulty = DifficultyLevel::None;
    std::uint16_t bestScore = 0; // the best of the top ten, which a score beyond turns yellow
};

// Adds the points, wrapping, and redraws the score; yellow once it beats `best`, the best score
// of the table.
void AddScore(std::uint16_t points, std::uint16_t best);
// The points of a landing that completes no row: more for a landing low in the well, and for a
// harder difficulty.
std::uint16_t LandingPoints(const PieceCell (&cells)[CellsPerPiece + 1],
                            DifficultyLevel difficulty);
void ShowLinesLeft(std::uint16_t n);
// Blanks the score and starts all seven bars again.
void ResetStatistics();
// One mark, a pixel high, on the bar of that type.
void CountPiece(PieceType type);
// After each mode the score goes back to 0, which makes the next round start the bars again.
void ClearScore();
