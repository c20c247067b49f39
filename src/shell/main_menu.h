// The main menu loop and its game modes.
#pragma once
#include <cstdint>

// The last answers of the four menus; 0 when a menu was left with Esc.
extern std::uint8_t MainChoice;
extern std::uint8_t TourSource;
// 1 Easy, 2 Normal, 3 Difficult; 0 when the difficulty menu was left.
extern std::uint8_t Difficulty;
extern std::uint8_t EditChoice;

// Runs the modes the player chooses until "Exit", offering each mode's score to the top ten.
void MainMenuLoop();
