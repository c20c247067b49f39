// Moving, turning and dropping the falling piece, its landing and the top-out.
#include "playfield/moves.h"
#include "platform/clock.h"
#include "platform/speaker.h"
#include "playfield/cell_drawing.h"
#include "playfield/pieces.h"
#include "playfield/well.h"
#include "round/timing.h"
#include "shell/options.h"
#include "shell/tables.h"

std::uint8_t Landed = 0;
std::uint8_t ToppedOut = 0;

// The cells as they were before the move in progress.
static PieceCell OldCells[5];

static bool SameCell(PieceCell a, PieceCell b) {
    return a.column == b.column && a.row == b.row;
}

static bool AmongCells(const PieceCell* cells, PieceCell cell) {
    for (int i = 1; i <= 4; ++i) {
        if (SameCell(cells[i], cell)) {
            return true;
        }
    }
    return false;
}

static bool SettledAt(int column, int row) {
    return CellOrEmpty(column, row) == Settled;
}

// Only the cells that change are drawn. With Falling marks each drawn cell is marked before the
// next old cell is erased, so that erase restores the border line they share.
static void RedrawMovedPiece(bool markFalling) {
    for (int i = 1; i <= 4; ++i) {
        const PieceCell old = OldCells[i];
        if (!AmongCells(PieceCells, old)) {
            EraseCell(old.column, old.row);
            Cell(old.column, old.row) = Empty;
        }
        const PieceCell now = PieceCells[i];
        if (!AmongCells(OldCells, now)) {
            DrawCell(Colors[CurrentPiece], now.column, now.row);
            if (markFalling) {
                Cell(now.column, now.row) = Falling;
            }
        }
    }
}

static void KeepOldCells() {
    for (int i = 1; i <= 4; ++i) {
        OldCells[i] = PieceCells[i];
    }
}

// 100 Hz for 10 ms; with sound off the 0 Hz request is ignored and the wait is zero.
static void StepTick() {
    ToneOn(100u * SoundOn);
    Wait(10u * SoundOn);
    ToneOff();
}

static void LandingSweep() {
    ToneSweep(170, 1, 1, 1);
}

static void SettlePiece() {
    for (int i = 1; i <= 4; ++i) {
        Cell(PieceCells[i].column, PieceCells[i].row) = Settled;
        if (PieceCells[i].row < StackTop) {
            StackTop = PieceCells[i].row;
        }
    }
}

static void CheckTopOut() {
    if (StackTop < 4) {
        StackTop = 22;
        ToppedOut = 1;
    }
}

static bool AnySettledBelow(int rows) {
    for (int i = 1; i <= 4; ++i) {
        if (SettledAt(PieceCells[i].column, PieceCells[i].row + rows)) {
            return true;
        }
    }
    return false;
}

void MovePiece(std::string_view direction) {
    const bool down = direction == "Down";
    const int step = direction == "Left" ? -1 : 1;
    bool blocked = false;
    if (down) {
        if (AnySettledBelow(1)) {
            Landed = 1;
        }
    } else {
        for (int i = 1; i <= 4; ++i) {
            blocked = blocked || SettledAt(PieceCells[i].column + step, PieceCells[i].row);
        }
    }
    if (Landed != 0 || blocked) {
        if (!down) {
            StepTick();
            return;
        }
        LandingSweep();
        SettlePiece();
        CheckTopOut();
        return;
    }
    KeepOldCells();
    for (int i = 1; i <= 4; ++i) {
        if (down) {
            ++PieceCells[i].row;
        } else {
            PieceCells[i].column = static_cast<std::uint8_t>(PieceCells[i].column + step);
        }
    }
    RedrawMovedPiece(true);
    StepTick();
    if (down) {
        MarkClock();
    }
}

void HardDrop() {
    if (AnySettledBelow(1)) {
        Landed = 1;
    }
    if (Landed == 0) {
        int distance = 1;
        while (!AnySettledBelow(distance + 1)) {
            ++distance;
        }
        KeepOldCells();
        for (int i = 1; i <= 4; ++i) {
            PieceCells[i].row = static_cast<std::uint8_t>(PieceCells[i].row + distance);
        }
        RedrawMovedPiece(false);
        Landed = 1;
    }
    SettlePiece();
    LandingSweep();
    CheckTopOut();
}

void RotatePiece(int centre) {
    const int cc = PieceCells[centre].column, rc = PieceCells[centre].row;
    for (int i = 1; i <= 4; ++i) {
        OldCells[i] = PieceCells[i];
        const int column = OldCells[i].column, row = OldCells[i].row;
        PieceCells[i] = PieceCell{static_cast<std::uint8_t>(cc + (row - rc)),
                                  static_cast<std::uint8_t>(rc + (cc - column))};
    }
    RedrawMovedPiece(true);
}

void TryRotate() {
    if (CurrentPiece == 7) {
        return;
    }
    const int c3 = PieceCells[3].column, r3 = PieceCells[3].row;
    for (int i = 1; i <= 4; ++i) {
        const int nc = c3 + (PieceCells[i].row - r3);
        const int nr = r3 + (c3 - PieceCells[i].column);
        if (SettledAt(nc, r3) || SettledAt(c3, nr) || SettledAt(nc, nr)) {
            return;
        }
    }
    RotatePiece(3);
}
