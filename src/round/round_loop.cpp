// One game from the first piece to its end by top-out, goal or quit.
#include "round/round_loop.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/random.h"
#include "playfield/moves.h"
#include "playfield/pieces.h"
#include "round/line_clear.h"
#include "round/pause.h"
#include "round/score.h"
#include "round/timing.h"
#include "shell/options.h"
#include "shell/tables.h"

std::uint16_t LinesDone = 0;
std::uint8_t RoundFailed = 0;

namespace {

struct FallSpeed {
    std::uint8_t rallenty;
    std::uint8_t landings; // counted toward the next speed-up, 0..6
};

PieceType ChoosePiece() {
    return OnlyPiece != 0 ? OnlyPiece : static_cast<PieceType>(1 + Random(7));
}

void BlankLinesLeft() {
    SetFillStyle(SolidFill, 0);
    FloodFill(PanelX + 60, PanelY + 40, 8);
}

void ChooseNextPiece(PieceType type) {
    NextPiece = type;
    DrawPreview(type);
}

// Letters count only as the first code of a key; q is tested on the last code read, so
// Alt+F10 (0, 113) quits too. Returns whether the round is to be left.
bool ActOnKey(FallSpeed& speed) {
    std::uint8_t code = ReadKey();
    switch (code) {
    case 'p':
        PauseScreen();
        break;
    case 'a':
        ChooseNextPiece(7);
        break;
    case 'z':
        ChooseNextPiece(6);
        break;
    case 's':
        ChooseNextPiece(2);
        break;
    case 'x':
        ChooseNextPiece(3);
        break;
    case 'd':
        ChooseNextPiece(5);
        break;
    case 'c':
        ChooseNextPiece(4);
        break;
    case ' ':
        ChooseNextPiece(1);
        break;
    default:
        break;
    }
    if (code == 0) {
        code = ReadKey();
        switch (code) {
        case ScanUp:
            TryRotate();
            break;
        case ScanDown:
            MovePiece("Down");
            break;
        case ScanLeft:
            MovePiece("Left");
            break;
        case ScanRight:
            MovePiece("Right");
            break;
        case ScanPgDn:
            HardDrop();
            break;
        case ScanCtrlPgUp:
            speed.rallenty = static_cast<std::uint8_t>(speed.rallenty + 8);
            break;
        default:
            break;
        }
    }
    return code == 'q';
}

// Every sixth landing that goes on to a new piece, the interval shrinks: by 1 from 11 or
// below, by 2 up to 52, by 3 up to 83 and by 4 above; it stops at 0.
void SpeedUp(FallSpeed& speed) {
    if (speed.rallenty == 0 || ++speed.landings < 6) {
        return;
    }
    --speed.rallenty;
    if (speed.rallenty > 10) {
        --speed.rallenty;
        if (speed.rallenty > 50) {
            --speed.rallenty;
            if (speed.rallenty > 80) {
                --speed.rallenty;
            }
        }
    }
    speed.landings = 0;
}

void StartRound(std::uint16_t goal) {
    LinesDone = 0;
    RoundFailed = 0;
    if (Score == 0) {
        ResetStatistics();
    }
    BlankLinesLeft();
    if (goal > 0) {
        ShowLinesLeft(goal);
    }
    if (OnlyPiece == 0) {
        Randomize();
    }
    NextPiece = ChoosePiece();
    CurrentPiece = ChoosePiece();
    DrawPreview(NextPiece);
    SpawnPiece(CurrentPiece);
    ToppedOut = 0;
}

// The landing of a piece that did not end the game: rows, points, the next piece.
void AfterLanding(std::uint16_t goal, FallSpeed& speed) {
    const std::uint16_t linesBefore = LinesDone;
    ClearLines();
    if (goal > 0 && LinesDone > linesBefore && LinesDone < goal) {
        ShowLinesLeft(static_cast<std::uint16_t>(goal - LinesDone));
    }
    if (goal == 0 || LinesDone < goal) {
        CurrentPiece = NextPiece;
        NextPiece = ChoosePiece();
        DrawPreview(NextPiece);
        SpawnPiece(CurrentPiece);
        SpeedUp(speed);
    }
    DiscardWaitingKeys();
}

} // namespace

void RunRound(std::uint16_t rallenty, std::uint16_t goal) {
    StartRound(goal);
    FallSpeed speed = {static_cast<std::uint8_t>(rallenty & 0xFF), 0};
    for (;;) {
        MarkClock();
        Landed = 0;
        do {
            IdleUntilElapsed(speed.rallenty);
            if (KeyPressed() && ActOnKey(speed)) {
                RoundFailed = 1;
                return;
            }
        } while (!TimeElapsed(speed.rallenty) && Landed == 0);
        if (Landed == 0) {
            MovePiece("Down");
        }
        if (Landed == 1 && ToppedOut == 0) {
            AfterLanding(goal, speed);
        }
        if (ToppedOut == 1 || (goal > 0 && LinesDone >= goal)) {
            break;
        }
    }
    if (goal > 0) {
        if (ToppedOut == 1) {
            RoundFailed = 1;
        } else {
            BlankLinesLeft();
        }
    }
}
