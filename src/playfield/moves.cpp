// Moving, turning and dropping the falling piece, its landing and the top-out.
#include "playfield/moves.h"
#include "core/game_clock.h"
#include "core/settings.h"
#include "core/tables.h"
#include "core/tones.h"
#include "platform/clock.h"
#include "platform/speaker.h"
#include "playfield/cell_drawing.h"
#include "playfield/pieces.h"
#include "playfield/well.h"

// The cells as they were before the move in progress.
static PieceCell OldCells[CellsPerPiece + 1];

static bool SameCell(PieceCell a, PieceCell b) {
    return a.column == b.column && a.row == b.row;
}

static bool AmongCells(const PieceCell* cells, PieceCell cell) {
    for (int i = 1; i <= CellsPerPiece; ++i) {
        if (SameCell(cells[i], cell)) {
            return true;
        }
    }
    return false;
}

// The side walls and the floor are stored as Settled cells, so they stop a piece just as blocks
// do. A look outside the grid reads Empty.
static bool SettledAt(int column, int row) {
    return CellOrEmpty(column, row) == CellState::Settled;
}

// Only the cells that change are drawn. With Falling marks each drawn cell is marked before the
// next old cell is erased, so that erase restores the border line they share.
static void RedrawMovedPiece(bool markFalling) {
    for (int i = 1; i <= CellsPerPiece; ++i) {
        const PieceCell old = OldCells[i];
        if (!AmongCells(playfield.PieceCells, old)) {
            EraseCell(old.column, old.row);
            Cell(old.column, old.row) = CellState::Empty;
        }
        const PieceCell now = playfield.PieceCells[i];
        if (!AmongCells(OldCells, now)) {
            DrawCell(Colors[Number(playfield.CurrentPiece)], now.column, now.row);
            if (markFalling) {
                Cell(now.column, now.row) = CellState::Falling;
            }
        }
    }
}

static void KeepOldCells() {
    for (int i = 1; i <= CellsPerPiece; ++i) {
        OldCells[i] = playfield.PieceCells[i];
    }
}

// 100 Hz for 10 ms; with sound off the 0 Hz request is ignored and the wait is zero.
static void StepTick() {
    ToneOn(100u * settings.SoundOn);
    Wait(10u * settings.SoundOn);
    ToneOff();
}

static void LandingSweep() {
    ToneSweep(170, 1, 1, 1);
}

static void SettlePiece() {
    for (int i = 1; i <= CellsPerPiece; ++i) {
        Cell(playfield.PieceCells[i].column, playfield.PieceCells[i].row) = CellState::Settled;
        if (playfield.PieceCells[i].row < playfield.StackTop) {
            playfield.StackTop = playfield.PieceCells[i].row;
        }
    }
}

// Relies on SettlePiece having lowered StackTop first. On a top-out, StackTop goes back to 22, the
// value for an empty stack, and ToppedOut carries the news.
static void CheckTopOut() {
    if (playfield.StackTop < MouthRows) {
        playfield.StackTop = FieldRows;
        playfield.ToppedOut = true;
    }
}

// Only Settled counts, so the piece's own Falling cells never hold it up.
static bool AnySettledBelow(int rows) {
    for (int i = 1; i <= CellsPerPiece; ++i) {
        if (SettledAt(playfield.PieceCells[i].column, playfield.PieceCells[i].row + rows)) {
            return true;
        }
    }
    return false;
}

void MovePiece(Direction direction) {
    const bool down = direction == Direction::Down;
    const int step = direction == Direction::Left ? -1 : 1;
    bool blocked = false;
    if (down) {
        if (AnySettledBelow(1)) {
            playfield.Landed = true;
        }
    } else {
        for (int i = 1; i <= CellsPerPiece; ++i) {
            blocked = blocked ||
                      SettledAt(playfield.PieceCells[i].column + step, playfield.PieceCells[i].row);
        }
    }
    // Landed stays set until ClearLanded. Until then sideways steps are refused with a tick, and
    // another Down settles the same cells again.
    if (playfield.Landed || blocked) {
        if (!down) {
            StepTick();
            return;
        }
        LandingSweep();
        SettlePiece();
        CheckTopOut();
        return;
    }
    // The old cells must be copied before the coordinates change, since RedrawMovedPiece works
    // from the difference between the two sets.
    KeepOldCells();
    for (int i = 1; i <= CellsPerPiece; ++i) {
        if (down) {
            ++playfield.PieceCells[i].row;
        } else {
            playfield.PieceCells[i].column =
                static_cast<std::uint8_t>(playfield.PieceCells[i].column + step);
        }
    }
    RedrawMovedPiece(true);
    StepTick();
    // Only a completed downward step marks the clock; sideways steps, refusals and landings do
    // not.
    if (down) {
        MarkClock();
    }
}

void HardDrop() {
    if (AnySettledBelow(1)) {
        playfield.Landed = true;
    }
    if (!playfield.Landed) {
        int distance = 1;
        while (!AnySettledBelow(distance + 1)) {
            ++distance;
        }
        KeepOldCells();
        for (int i = 1; i <= CellsPerPiece; ++i) {
            playfield.PieceCells[i].row =
                static_cast<std::uint8_t>(playfield.PieceCells[i].row + distance);
        }
        // No Falling marks are needed, as SettlePiece writes Settled into these cells right after.
        RedrawMovedPiece(false);
        playfield.Landed = true;
    }
    SettlePiece();
    LandingSweep();
    CheckTopOut();
}

void RotatePiece(int centre) {
    const int cc = playfield.PieceCells[centre].column, rc = playfield.PieceCells[centre].row;
    for (int i = 1; i <= CellsPerPiece; ++i) {
        OldCells[i] = playfield.PieceCells[i];
        const int column = OldCells[i].column, row = OldCells[i].row;
        // An offset (dx, dy) from the centre becomes (dy, -dx). About centre (4, 2), the cell (4,
        // 0) goes to (2, 2): what was above is now on the left.
        playfield.PieceCells[i] = PieceCell{static_cast<std::uint8_t>(cc + (row - rc)),
                                            static_cast<std::uint8_t>(rc + (cc - column))};
    }
    RedrawMovedPiece(true);
}

void TryRotate() {
    if (playfield.CurrentPiece == PieceType::O) {
        return;
    }
    const int c3 = playfield.PieceCells[3].column, r3 = playfield.PieceCells[3].row;
    for (int i = 1; i <= CellsPerPiece; ++i) {
        const int nc = c3 + (playfield.PieceCells[i].row - r3);
        const int nr = r3 + (c3 - playfield.PieceCells[i].column);
        if (SettledAt(nc, r3) || SettledAt(c3, nr) || SettledAt(nc, nr)) {
            return;
        }
    }
    RotatePiece(3);
}

void ClearLanded() {
    playfield.Landed = false;
}

void ClearToppedOut() {
    playfield.ToppedOut = false;
}
