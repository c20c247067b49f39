// The score, the lines still needed and the piece statistics bars of the right panel.
#include "round/score.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "playfield/pieces.h"
#include "shell/main_menu.h"
#include "shell/tables.h"
#include "topten/topten.h"
#include <string>

std::uint16_t Score = 0;
StatBar StatBars[8] = {};

static void ShowNumber(int colour, int x, int y, std::uint16_t value) {
    SetColor(colour);
    SetTextJustify(CenterText, CenterText);
    SetTextStyle(TriplexFont, HorizDir, 2);
    OutTextXY(x, y, std::to_string(value));
}

void AddScore(std::uint16_t points) {
    Score = static_cast<std::uint16_t>(Score + points);
    SetFillStyle(SolidFill, 0);
    FloodFill(PanelX, PanelY, 8);
    ShowNumber(Score > TopTenScores[1] ? Colors[10] : Colors[8], PanelX, PanelY - 2, Score);
}

std::uint16_t LandingPoints() {
    int rows = 0;
    for (int i = 1; i <= 4; ++i) {
        rows += PieceCells[i].row;
    }
    return static_cast<std::uint16_t>(rows / 4 <= 9 ? Difficulty - 1 : Difficulty);
}

void ShowLinesLeft(std::uint16_t n) {
    SetFillStyle(SolidFill, 0);
    FloodFill(PanelX + 60, PanelY + 40, 8);
    ShowNumber(Colors[8], PanelX + 61, PanelY + 38, n);
}

void ResetStatistics() {
    SetFillStyle(SolidFill, 0);
    FloodFill(PanelX, PanelY, 8);
    for (int i = 1; i <= 7; ++i) {
        StatBars[i] = StatBar{static_cast<std::int16_t>(25 * i + 415), 470, 0};
    }
    // One seed on the bottom mark of every column that starts at x 605 or left of it.
    SetFillStyle(SolidFill, 5);
    for (int j = 1; j <= 35; ++j) {
        FloodFill(5 * j + 430, 470, 5);
    }
    SetColor(0);
    Line(430, 471, 630, 471);
}

void CountPiece(std::uint8_t type) {
    StatBar& bar = StatBars[type];
    SetColor(Colors[type]);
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
