// The main menu loop and its game modes.
#include "shell/main_menu.h"

std::uint8_t Difficulty = 0;
