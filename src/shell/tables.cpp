// The fixed tables filled at start-up and the screen geometry worked out from the cell size.
#include "shell/tables.h"
#include "round/score.h"
#include "shell/options.h"

// Holds the colours, scores, waits and texts that other code reads, and the positions that depend
// on the cell size. All of it is zero or empty until FillTables and ComputeGeometry have run.
// ComputeGeometry reads the cell size, so it has to run after the settings are final and again if
// they change.
std::int16_t Colors[11] = {};
std::uint16_t LinePoints[5] = {};
std::uint16_t UnlimitedRallenty[4] = {};
std::uint16_t LoseWait = 0;
std::uint16_t WinWait = 0;
std::string PointsLabels[4];
std::string MenuItems[5][5];

std::int16_t FieldHeight = 0;
std::int16_t FieldWidth = 0;
std::int16_t FieldLeft = 0;
std::int16_t PanelX = 0;
std::int16_t PanelY = 0;

void FillTables() {
    const std::int16_t pieceColors[8] = {15, 4, 9, 12, 14, 3, 2, 1};
    for (int i = 1; i <= 7; ++i) {
        Colors[i] = pieceColors[i];
    }
    Colors[0] = pieceColors[0];
    const std::uint16_t points[5] = {0, 15, 50, 150, 500};
    for (int i = 1; i <= 4; ++i) {
        LinePoints[i] = points[i];
    }
    UnlimitedRallenty[1] = 99;
    UnlimitedRallenty[2] = 69;
    UnlimitedRallenty[3] = 36;
    for (int i = 1; i <= 7; ++i) {
        // The bars stand 25 pixels apart, from x 440 for the first to x 590 for the seventh.
        StatBars[i].X = static_cast<std::int16_t>(25 * i + 415);
        StatBars[i].Y = 470;
    }
    Colors[8] = 11;
    Colors[9] = 10;
    Colors[10] = 14;
    const char* const menus[5][5] = {
        {},
        {"", "Many Levels", "Unlimited Time", "Edit Tour", "Exit"},
        {"", "Default Tour", "Load Tour"},
        {"", "Easy", "Normal", "Difficult"},
        {"", "New Tour", "Load Tour"},
    };
    for (int m = 1; m <= 4; ++m) {
        for (int i = 1; i <= 4; ++i) {
            // Rows with fewer than four items end in null pointers, from which a string must not
            // be built; they become the empty texts that end a menu.
            MenuItems[m][i] = menus[m][i] != nullptr ? menus[m][i] : "";
        }
    }
    LoseWait = 120;
    WinWait = 120;
    const char* const labels[4] = {"Single = ", "Double = ", "Triple = ", "TETRIS = "};
    for (int i = 0; i < 4; ++i) {
        // Needs LinePoints filled above: i = 3 reads LinePoints[4] and gives "TETRIS = 500".
        PointsLabels[i] = labels[i] + std::to_string(LinePoints[i + 1]);
    }
}

void ComputeGeometry() {
    FieldHeight = static_cast<std::int16_t>(22 * CellHeight);
    FieldWidth = static_cast<std::int16_t>(10 * CellWidth);
    // The middle of the panel right of the well: with a cell width of 21, FieldWidth is 210 and
    // PanelX is 52 + 480 = 532.
    PanelX = static_cast<std::int16_t>(FieldWidth / 4 + 480);
    PanelY = 80;
    FieldLeft = static_cast<std::int16_t>(320 - FieldWidth / 2);
}
