// The score and the counters of the current game, the lines still needed and the piece
// statistics bars of the right panel.
#include "round/score.h"
#include "core/colours.h"
#include "core/settings.h"
#include "core/tables.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include <string>

Game game;

static void ShowNumber(int colour, int x, int y, std::uint16_t value) {
    SetColor(colour);
    SetTextJustify(CenterText, CenterText);
    SetTextStyle(TriplexFont, HorizDir, 2);
    OutTextXY(x, y, std::to_string(value));
}

void AddScore(std::uint16_t points, std::uint16_t best) {
    game.Score = static_cast<std::uint16_t>(game.Score + points);
    SetFillStyle(SolidFill, Colour::Black);
    FloodFill(geometry.PanelX, geometry.PanelY, Colour::DarkGrey);
    ShowNumber(game.Score > best ? Colors[10] : Colors[8], geometry.PanelX, geometry.PanelY - 2,
               game.Score);
}

std::uint16_t LandingPoints(const PieceCell (&cells)[CellsPerPiece + 1],
                            DifficultyLevel difficulty) {
    int rows = 0;
    for (int i = 1; i <= CellsPerPiece; ++i) {
        rows += cells[i].row;
    }
    const int points = Number(difficulty);
    return static_cast<std::uint16_t>(rows / CellsPerPiece <= 9 ? points - 1 : points);
}

void ShowLinesLeft(std::uint16_t n) {
    SetFillStyle(SolidFill, Colour::Black);
    FloodFill(geometry.PanelX + 60, geometry.PanelY + 40, Colour::DarkGrey);
    ShowNumber(Colors[8], geometry.PanelX + 61, geometry.PanelY + 38, n);
}

void ResetStatistics() {
    SetFillStyle(SolidFill, Colour::Black);
    FloodFill(geometry.PanelX, geometry.PanelY, Colour::DarkGrey);
    for (int i = 1; i <= 7; ++i) {
        game.StatBars[i] = StatBar{static_cast<std::int16_t>(25 * i + 415), 470, 0};
    }
    // One seed on the bottom mark of every column that starts at x 605 or left of it.
    SetFillStyle(SolidFill, Colour::Panel);
    for (int j = 1; j <= 35; ++j) {
        FloodFill(5 * j + 430, 470, Colour::Panel);
    }
    SetColor(Colour::Black);
    Line(430, 471, 630, 471);
}

void CountPiece(PieceType type) {
    StatBar& bar = game.StatBars[Number(type)];
    SetColor(Colors[Number(type)]);
    Line(bar.X, bar.Y, bar.X + 4, bar.Y);
    // Testing the count before it grows makes the first column 60 marks tall, the others 59.
    if (bar.Count == 0 || bar.Count % 59 != 0) {
        --bar.Y;
    } else {
        bar.X = static_cast<std::int16_t>(bar.X + 6);
        bar.Y = 470;
    }
    ++bar.Count;
}

void ClearScore() {
    game.Score = 0;
}
