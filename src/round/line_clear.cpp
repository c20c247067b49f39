// Removing the complete rows of a landing: the flash, the shift of the model and of the picture.
#include "round/line_clear.h"
#include "core/colours.h"
#include "core/settings.h"
#include "core/tables.h"
#include "core/tones.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "playfield/well.h"
#include "round/score.h"
#include "ui/save_under.h"
#include <utility>

static void OneRowTone() {
    ToneSweep(200, 1, 1, 1);
}
static void TwoRowTone() {
    ToneSweep(200, 1, 2, 1);
}
static void ThreeRowTone() {
    ToneSweep(200, 2, 4, 2);
}
static void FourRowTone() {
    ToneSweep(220, 2, 5, 2);
}

void FlashRows(int top, int bottom) {
    const int h = settings.CellHeight;
    int x1 = geometry.FieldLeft, y1 = h * top, x2 = geometry.FieldLeft + geometry.FieldWidth,
        y2 = h * (bottom + 1) - 1;
    SetColor(Colour::White);
    Rectangle(x1, y1, x2, y2);
    do {
        SetColor(Colour::White);
        ++x1;
        ++y1;
        --x2;
        --y2;
        Rectangle(x1, y1, x2, y2);
        Wait(static_cast<unsigned>(210 / h));
        SetColor(Colour::Black);
        Rectangle(x1 - 1, y1 - 1, x2 + 1, y2 + 1);
    } while (y1 + 1 < y2);
    Rectangle(x1, y1, x2, y2);
    DiscardWaitingKeys();
}

static void MendLineUnderPicture(int count, int above) {
    const int w = settings.CellWidth;
    const int lowest = above + count;
    const int y = settings.CellHeight * (lowest + 1);
    SetColor(Colour::Black);
    for (int c = 0; c < FieldColumns; ++c) {
        if (Cell(c, lowest) != CellState::Empty ||
            (Cell(c, lowest + 1) != CellState::Empty && lowest + 1 != FieldRows)) {
            continue;
        }
        // Spare an end pixel where the vertical edge of a block in the row above comes down.
        const int x = geometry.FieldLeft + c * w;
        const int left = GetPixel(x, y - 1) != Number(Colour::Black) ? 1 : 0;
        const int right = GetPixel(x + w, y - 1) != Number(Colour::Black) ? 1 : 0;
        Line(x + left, y, x + w - right, y);
    }
}

void ShiftPicture(int count, int top, int above) {
    const int h = settings.CellHeight;
    const int yTop = h * (top - count);
    const int yBottom = h * (above + 1) - 1;
    SaveUnder(geometry.FieldLeft, yTop, geometry.FieldLeft + geometry.FieldWidth, yBottom);
    RestoreSaveUnder(geometry.FieldLeft, yTop + count * h);
    MendLineUnderPicture(count, above);
}

static void RemoveBand(int first, int rows, int stackTop) {
    FlashRows(first, first + rows - 1);
    ShiftWell(first + rows - 1, rows);
    ShiftPicture(rows, stackTop, first - 1);
}

CompleteRows FindCompleteRows(const WellGrid& well, const PieceCell (&cells)[CellsPerPiece + 1]) {
    CompleteRows found = {};
    bool examined[FieldRows] = {};
    for (int i = 1; i <= CellsPerPiece; ++i) {
        const int r = cells[i].row;
        // Only playfield rows can be complete.
        if (r >= FieldRows || examined[r]) {
            continue;
        }
        examined[r] = true;
        bool gap = false;
        for (int c = 0; c < FieldColumns; ++c) {
            gap = gap || CellOf(well, c, r) == CellState::Empty;
        }
        if (!gap) {
            found.row[++found.n] = r;
        }
    }
    for (int i = 1; i < found.n; ++i) {
        for (int j = i + 1; j <= found.n; ++j) {
            if (found.row[i] > found.row[j]) {
                std::swap(found.row[i], found.row[j]);
            }
        }
    }
    return found;
}

// One or four rows always lie in one band; the picture moves only when blocks lie above.
static void RemoveWholeBand(CompleteRows& rows, int stackTop, void (*tone)()) {
    const int first = rows.row[1];
    FlashRows(first, first + rows.n - 1);
    ShiftWell(first + rows.n - 1, rows.n);
    if (stackTop < first) {
        ShiftPicture(rows.n, stackTop, first - 1);
        tone();
    }
}

// Rows split by incomplete ones go in two steps, the lower group first; what is left above
// is then as many rows lower as were removed below it. t counts toward the tone.
static void RemoveTwoRows(CompleteRows& rows, int stackTop) {
    int t = stackTop < rows.row[1] ? 2 : 0;
    if (rows.row[2] - rows.row[1] >= 2) {
        RemoveBand(rows.row[2], 1, stackTop);
        ++rows.row[1];
        rows.n = 1;
        ++t;
    }
    RemoveBand(rows.row[1], rows.n, stackTop);
    if (t == 1) {
        OneRowTone();
    } else if (t >= 2) {
        TwoRowTone();
    }
}

static void RemoveThreeRows(CompleteRows& rows, int stackTop) {
    int t = stackTop < rows.row[1] ? 3 : 0;
    if (rows.row[3] - rows.row[1] == 3) {
        if (rows.row[2] - rows.row[1] == 1) {
            RemoveBand(rows.row[3], 1, stackTop);
            ++rows.row[1];
            ++rows.row[2];
            rows.n = 2;
            t += 1;
        } else {
            RemoveBand(rows.row[2], 2, stackTop);
            rows.row[1] += 2;
            rows.n = 1;
            t += 2;
        }
    }
    RemoveBand(rows.row[1], rows.n, stackTop);
    if (t == 1) {
        OneRowTone();
    } else if (t == 2) {
        TwoRowTone();
    } else if (t >= 3) {
        ThreeRowTone();
    }
}

// Blacks what is left of the removed blocks' bottom outlines where nothing lies below, when
// the topmost removed row was the top of the stack and went in one band.
static void MendLineUnderTopBand(const CompleteRows& rows, int stackTop) {
    if (stackTop != rows.row[1]) {
        return;
    }
    const int w = settings.CellWidth;
    const int below = rows.row[rows.n] + 1;
    const int y = settings.CellHeight * below;
    SetColor(Colour::Black);
    for (int c = 0; c < FieldColumns; ++c) {
        if (Cell(c, below) == CellState::Empty || rows.n + stackTop == FieldRows) {
            Line(geometry.FieldLeft + c * w, y, geometry.FieldLeft + (c + 1) * w, y);
        }
    }
}

void ClearLines(const ScoringRules& rules) {
    CountPiece(playfield.CurrentPiece);
    CompleteRows rows = FindCompleteRows(playfield.Well, playfield.PieceCells);
    const int removed = rows.n;
    game.LinesDone = static_cast<std::uint16_t>(game.LinesDone + removed);
    if (removed == 0) {
        AddScore(LandingPoints(playfield.PieceCells, rules.difficulty), rules.bestScore);
        return;
    }
    const int stackTop = playfield.StackTop;
    AddScore(LinePoints[removed], rules.bestScore);
    switch (removed) {
    case 1:
        RemoveWholeBand(rows, stackTop, OneRowTone);
        break;
    case 2:
        RemoveTwoRows(rows, stackTop);
        break;
    case 3:
        RemoveThreeRows(rows, stackTop);
        break;
    default:
        RemoveWholeBand(rows, stackTop, FourRowTone);
        break;
    }
    MendLineUnderTopBand(rows, stackTop);
    SetStackTop(static_cast<std::uint8_t>(stackTop + removed));
}
