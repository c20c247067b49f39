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

// Every menu of the game looks the same; each answer, Esc included, sounds the falling tone. The
// menu's items are the answers from the first to `last`.
template <typename Answer> Answer Ask(MenuId menu, Answer last, bool escAllowed) {
    const std::uint8_t item =
        MenuList(menu, GameMenuLook(1, static_cast<std::uint8_t>(last), escAllowed));
    ToneSweep(170, 1, 1, 1);
    return static_cast<Answer>(item);
}

ScoringRules Rules() {
    return {.difficulty = answers.Difficulty, .bestScore = topTen.TopTenScores[1]};
}

DifficultyLevel AskDifficulty() {
    return Ask(MenuId::Difficulty, DifficultyLevel::Difficult, true);
}

void ManyLevels() {
    answers.TourSource = Ask(MenuId::TourSource, TourSourceItem::LoadTour, true);
    bool DialogCancelled = false;
    if (answers.TourSource == TourSourceItem::DefaultTour) {
        ChooseBuiltInTour();
    } else if (answers.TourSource == TourSourceItem::LoadTour) {
        DialogCancelled = LoadTourDialog();
    }
    if (!DialogCancelled && answers.TourSource != TourSourceItem::None) {
        answers.Difficulty = AskDifficulty();
        if (answers.Difficulty != DifficultyLevel::None) {
            PlayTour(Rules());
        }
    }
}

void UnlimitedTime() {
    answers.Difficulty = AskDifficulty();
    if (answers.Difficulty != DifficultyLevel::None) {
        RunRound(UnlimitedRallenty[Number(answers.Difficulty)], 0, Rules());
        SetFillStyle(SolidFill, Colour::Black);
        FloodFill(320, 0, Colour::DarkGrey);
        LoseBanner();
    }
}

void EditTour() {
    answers.EditChoice = Ask(MenuId::TourToEdit, EditTourItem::LoadTour, true);
    if (answers.EditChoice == EditTourItem::NewTour) {
        TourEditor(false);
    } else if (answers.EditChoice == EditTourItem::LoadTour) {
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

// Whether the first follow-up menu of the main choice was left with Esc.
bool FollowUpLeft() {
    switch (answers.MainChoice) {
    case MainMenuItem::ManyLevels:
        return answers.TourSource == TourSourceItem::None;
    case MainMenuItem::UnlimitedTime:
        return answers.Difficulty == DifficultyLevel::None;
    default:
        return answers.EditChoice == EditTourItem::None;
    }
}

} // namespace

void MainMenuLoop() {
    for (;;) {
        answers.MainChoice = Ask(MenuId::Main, MainMenuItem::Exit, false);
        const bool exiting = answers.MainChoice == MainMenuItem::Exit;
        switch (answers.MainChoice) {
        case MainMenuItem::ManyLevels:
            PlayMode(ManyLevels);
            break;
        case MainMenuItem::UnlimitedTime:
            PlayMode(UnlimitedTime);
            break;
        case MainMenuItem::EditTour:
            PlayMode(EditTour);
            break;
        case MainMenuItem::Exit:
            break;
        }
        // A follow-up menu left with Esc goes straight back: nothing cleared, nothing offered.
        if (!exiting && FollowUpLeft()) {
            continue;
        }
        if (!exiting) {
            ClearWell();
        }
        OfferScore();
        ClearScore();
        if (exiting) {
            return;
        }
    }
}
