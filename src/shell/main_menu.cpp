// The main menu loop and its game modes.
#include "shell/main_menu.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "playfield/cell_drawing.h"
#include "round/round_loop.h"
#include "round/score.h"
#include "round/timing.h"
#include "shell/menu_list.h"
#include "shell/options.h"
#include "shell/tables.h"
#include "topten/topten.h"
#include "tour/dialogs.h"
#include "tour/editor.h"
#include "tour/tour_file.h"
#include "tour/tour_play.h"

std::uint8_t MainChoice = 0;
std::uint8_t TourSource = 0;
std::uint8_t Difficulty = 0;
std::uint8_t EditChoice = 0;

namespace {

// Every menu of the game looks the same; each answer, Esc included, sounds the falling tone.
std::uint8_t Ask(std::uint8_t menu, std::uint8_t items, std::uint8_t escAllowed) {
    const std::uint8_t answer =
        MenuList(menu, 1, items, 0, 11, 3, SmallFont, CellWidth / 3 + 1, (3 * CellHeight) / 2 + 5,
                 320, FieldHeight / 2, escAllowed);
    ToneSweep(170, 1, 1, 1);
    return answer;
}

void ManyLevels() {
    TourSource = Ask(2, 2, 1);
    if (TourSource == 1) {
        TourFileName = DefaultTourName;
    } else if (TourSource == 2) {
        LoadTourDialog();
    }
    if (DialogCancelled == 0 && TourSource != 0) {
        Difficulty = Ask(3, 3, 1);
        if (Difficulty != 0) {
            PlayTour();
        }
    }
}

void UnlimitedTime() {
    Difficulty = Ask(3, 3, 1);
    if (Difficulty != 0) {
        RunRound(UnlimitedRallenty[Difficulty], 0);
        SetFillStyle(SolidFill, 0);
        FloodFill(320, 0, 8);
        LoseBanner();
    }
}

void EditTour() {
    EditChoice = Ask(4, 2, 1);
    if (EditChoice == 1) {
        TourEditor(0);
    } else if (EditChoice == 2) {
        LoadTourDialog();
        if (DialogCancelled == 0) {
            TourEditor(1);
        }
    }
}

// The answer of the first follow-up menu of the main choice.
std::uint8_t FollowUpAnswer() {
    switch (MainChoice) {
    case 1:
        return TourSource;
    case 2:
        return Difficulty;
    default:
        return EditChoice;
    }
}

} // namespace

void MainMenuLoop() {
    for (;;) {
        MainChoice = Ask(1, 4, 0);
        DialogCancelled = 0;
        switch (MainChoice) {
        case 1:
            ManyLevels();
            break;
        case 2:
            UnlimitedTime();
            break;
        case 3:
            EditTour();
            break;
        default:
            break;
        }
        // A follow-up menu left with Esc goes straight back: nothing cleared, nothing offered.
        if (MainChoice != 4 && FollowUpAnswer() == 0) {
            continue;
        }
        if (MainChoice < 4) {
            ClearWell();
        }
        if (Score > TopTenScores[10]) {
            EnterTopTen();
            TopTenChanged = 1;
        }
        Score = 0;
        if (MainChoice == 4) {
            return;
        }
    }
}
