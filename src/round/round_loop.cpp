// One game from the first piece to its end by top-out, goal or quit.
#include "round/round_loop.h"
#include "core/colours.h"
#include "core/game_clock.h"
#include "core/settings.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/random.h"
#include "playfield/moves.h"
#include "playfield/pieces.h"
#include "playfield/well.h"
#include "round/line_clear.h"
#include "round/pause.h"
#include "round/score.h"

namespace {

// With OnlyPiece set, every draw gives that type; otherwise Random(7) yields 0 to 6, so the result
// is 1 to 7.
PieceType ChoosePiece() {
    return static_cast<PieceType>(settings.OnlyPiece != 0 ? settings.OnlyPiece : 1 + Random(7));
}

void BlankLinesLeft() {
    SetFillStyle(SolidFill, Colour::Black);
    // The fill runs outward to the dark grey border, wiping any number ShowLinesLeft drew from the
    // same point.
    FloodFill(geometry.PanelX + 60, geometry.PanelY + 40, Colour::DarkGrey);
}

// Replaces only the piece waiting in the preview; the falling one is untouched, and AfterLanding
// spawns the choice later.
void ChooseNextPiece(PieceType type) {
    game.NextPiece = type;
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
        ChooseNextPiece(PieceType::O);
        break;
    case 'z':
        ChooseNextPiece(PieceType::T);
        break;
    case 's':
        ChooseNextPiece(PieceType::L);
        break;
    case 'x':
        ChooseNextPiece(PieceType::J);
        break;
    case 'd':
        ChooseNextPiece(PieceType::S);
        break;
    case 'c':
        ChooseNextPiece(PieceType::Z);
        break;
    case ' ':
        ChooseNextPiece(PieceType::I);
        break;
    default:
        break;
    }
    if (code == 0) {
        // A code of 0 announces a second one, which must be read now or the next call would take
        // it for a letter.
        code = ReadKey();
        switch (code) {
        case ScanUp:
            TryRotate();
            break;
        case ScanDown:
            MovePiece(Direction::Down);
            break;
        case ScanLeft:
            MovePiece(Direction::Left);
            break;
        case ScanRight:
            MovePiece(Direction::Right);
            break;
        case ScanPgDn:
            HardDrop();
            break;
        case ScanCtrlPgUp:
            // The longer interval applies within the current fall step, and SpeedUp later shrinks
            // it from there. Even a rallenty of 0, where speeding up has stopped, starts counting
            // landings again.
            speed.rallenty = static_cast<std::uint8_t>(speed.rallenty + 8);
            break;
        default:
            break;
        }
    }
    return code == 'q';
}

void StartRound(std::uint16_t goal) {
    game.LinesDone = 0;
    game.RoundFailed = false;
    // A score carried in from an earlier round keeps the statistics bars running.
    if (game.Score == 0) {
        ResetStatistics();
    }
    BlankLinesLeft();
    if (goal > 0) {
        ShowLinesLeft(goal);
    }
    if (settings.OnlyPiece == 0) {
        Randomize();
    }
    game.NextPiece = ChoosePiece();
    const PieceType first = ChoosePiece();
    DrawPreview(game.NextPiece);
    SpawnPiece(first);
    ClearToppedOut();
}

// The landing of a piece that did not end the game: rows, points, the next piece.
void AfterLanding(std::uint16_t goal, const ScoringRules& rules, FallSpeed& speed) {
    const std::uint16_t linesBefore = game.LinesDone;
    ClearLines(rules);
    // With a goal of 10, going from 8 to 9 lines shows 1; reaching 10 shows nothing here, as
    // RunRound then blanks the number.
    if (goal > 0 && game.LinesDone > linesBefore && game.LinesDone < goal) {
        ShowLinesLeft(static_cast<std::uint16_t>(goal - game.LinesDone));
    }
    if (goal == 0 || game.LinesDone < goal) {
        // Taken before the new draw overwrites it, so the piece that enters is the one the preview
        // promised.
        const PieceType next = game.NextPiece;
        game.NextPiece = ChoosePiece();
        DrawPreview(game.NextPiece);
        SpawnPiece(next);
        speed = SpeedUp(speed);
    }
    DiscardWaitingKeys();
}

} // namespace

FallSpeed SpeedUp(FallSpeed speed) {
    // At 0 the landing is not even counted, so the decrements below cannot wrap.
    if (speed.rallenty == 0 || ++speed.landings < 6) {
        return speed;
    }
    --speed.rallenty;
    // Each test sees the value already reduced: 12 becomes 11, passes, and ends at 10, while 11
    // becomes 10 and stops there.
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
    return speed;
}

void RunRound(std::uint16_t rallenty, std::uint16_t goal, const ScoringRules& rules) {
    const KeysUsedFor round(KeyUse::Round);
    StartRound(goal);
    FallSpeed speed = {static_cast<std::uint8_t>(rallenty & 0xFF), 0};
    for (;;) {
        // Each pass is one fall step. The mark restarts the interval, and the landed flag must be
        // cleared or the last landing would end the polling at once and be handled twice.
        MarkClock();
        ClearLanded();
        do {
            IdleUntilElapsed(speed.rallenty);
            if (KeyPressed() && ActOnKey(speed)) {
                game.RoundFailed = true;
                return;
            }
        } while (!TimeElapsed(speed.rallenty) && !playfield.Landed);
        // A key may already have landed the piece; otherwise it falls one row here, and the test
        // below catches a landing from either cause.
        if (!playfield.Landed) {
            MovePiece(Direction::Down);
        }
        if (playfield.Landed && !playfield.ToppedOut) {
            AfterLanding(goal, rules, speed);
        }
        if (playfield.ToppedOut || (goal > 0 && game.LinesDone >= goal)) {
            break;
        }
    }
    // Without a goal, topping out is the ordinary end, so RoundFailed stays false.
    if (goal > 0) {
        if (playfield.ToppedOut) {
            game.RoundFailed = true;
        } else {
            BlankLinesLeft();
        }
    }
}
