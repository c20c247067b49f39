// The main menu loop and its game modes.
#pragma once
#include <cstdint>

// The last answers of the four menus; 0 when a menu was left with Esc.
struct MenuAnswers {
    std::uint8_t MainChoice = 0;
    std::uint8_t TourSource = 0;
    std::uint8_t Difficulty = 0; // 1 Easy, 2 Normal, 3 Difficult
    std::uint8_t EditChoice = 0;
};
extern MenuAnswers answers;

// Runs the modes the player chooses until "Exit", offering each mode's score to the top ten.
void MainMenuLoop();
