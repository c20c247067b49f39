// The main menu loop and its game modes.
#include "shell/main_menu.h"
#include "core/colours.h"
#include "core/tables.h"
#include "core/tones.h"
#include "platform/errors.h"
#include "platform/graphics.h"
#include "playfield/cell_drawing.h"
#include "round/round_loop.h"
#include "round/score.h"
#include "topten/topten.h"
#include "tour/dialogs.h"
#include "tour/editor.h"
#include "tour/tour_file.h"
#include "tour/tour_play.h"
#include "ui/menu_list.h"

MenuAnswers answers;

namespace {

// Every menu of the game looks the same; each answer, Esc included, sounds the falling tone.
std::uint8_t Ask(MenuId menu, std::uint8_t items, bool escAllowed) {
    const std::uint8_t answer = MenuList(menu, GameMenuLook(1, items, escAllowed));
    ToneSweep(170, 1, 1, 1);
    return answer;
}

ScoringRules Rules() {
    return {.difficulty = answers.Difficulty, .bestScore = topTen.TopTenScores[1]};
}

void ManyLevels() {
    answers.TourSource = Ask(MenuId::TourSource, 2, true);
    bool DialogCancelled = false;
    if (answers.TourSource == 1) {
        ChooseBuiltInTour();
    } else if (answers.TourSource == 2) {
        DialogCancelled = LoadTourDialog();
    }
    if (!DialogCancelled && answers.TourSource != 0) {
        answers.Difficulty = Ask(MenuId::Difficulty, 3, true);
        if (answers.Difficulty != 0) {
            PlayTour(Rules());
        }
    }
}

void UnlimitedTime() {
    answers.Difficulty = Ask(MenuId::Difficulty, 3, true);
    if (answers.Difficulty != 0) {
        RunRound(UnlimitedRallenty[answers.Difficulty], 0, Rules());
        SetFillStyle(SolidFill, Colour::Black);
        FloodFill(320, 0, Colour::DarkGrey);
        LoseBanner();
    }
}

void EditTour() {
    answers.EditChoice = Ask(MenuId::TourToEdit, 2, true);
    if (answers.EditChoice == 1) {
        TourEditor(false);
    } else if (answers.EditChoice == 2) {
        const bool DialogCancelled = LoadTourDialog();
        if (!DialogCancelled) {
            TourEditor(true);
        }
    }
}

// A score above the tenth entry of the table goes into it.
void OfferScore() {
    if (game.Score > topTen.TopTenScores[10]) {
        EnterTopTen(game.Score);
    }
}

// A mode that stops with a run-time error (a tour file damaged after a won level) still offers
// the score made so far; the error then ends the program, which saves the table first.
void PlayMode(void (*mode)()) {
    try {
        mode();
    } catch (const RunTimeError&) {
        ClearWell();
        OfferScore();
        throw;
    }
}

// The answer of the first follow-up menu of the main choice.
std::uint8_t FollowUpAnswer() {
    switch (answers.MainChoice) {
    case 1:
        return answers.TourSource;
    case 2:
        return answers.Difficulty;
    default:
        return answers.EditChoice;
    }
}

} // namespace

void MainMenuLoop() {
    for (;;) {
        answers.MainChoice = Ask(MenuId::Main, 4, false);
        switch (answers.MainChoice) {
        case 1:
            PlayMode(ManyLevels);
            break;
        case 2:
            PlayMode(UnlimitedTime);
            break;
        case 3:
            PlayMode(EditTour);
            break;
        default:
            break;
        }
        // A follow-up menu left with Esc goes straight back: nothing cleared, nothing offered.
        if (answers.MainChoice != 4 && FollowUpAnswer() == 0) {
            continue;
        }
        if (answers.MainChoice < 4) {
            ClearWell();
        }
        OfferScore();
        ClearScore();
        if (answers.MainChoice == 4) {
            return;
        }
    }
}
