// The main menu loop and its game modes.
#pragma once
#include "core/tables.h"
#include <cstdint>

// The items of the menus in their order; None when a menu was left with Esc, which the main menu
// does not allow.
enum class MainMenuItem : std::uint8_t { ManyLevels = 1, UnlimitedTime, EditTour, Exit };
enum class TourSourceItem : std::uint8_t { None = 0, DefaultTour, LoadTour };
enum class EditTourItem : std::uint8_t { None = 0, NewTour, LoadTour };

// The last answers of the four menus.
struct MenuAnswers {
    MainMenuItem MainChoice = {}; // 0 until the main menu has answered
    TourSourceItem TourSource = TourSourceItem::None;
    DifficultyLevel Difficulty = DifficultyLevel::None;
    EditTourItem EditChoice = EditTourItem::None;
};
extern MenuAnswers answers;

// Runs the modes the player chooses until "Exit", offering each mode's score to the top ten.
void MainMenuLoop();
