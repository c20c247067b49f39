// The fixed tables of the game: colours, points, starting speeds, waits, labels, menu texts.
#pragma once
#include "core/colours.h"
#include <cstdint>
#include <string>

// [0] blocks laid out by a tour or the editor, [1..7] the pieces I, L, J, Z, S, T, O, then the
// score and captions, the lists and help, and a score that beats the table.
inline constexpr std::int16_t Colors[11] = {
    Number(Colour::White),      Number(Colour::Red),    Number(Colour::LightBlue),
    Number(Colour::LightRed),   Number(Colour::Yellow), Number(Colour::Cyan),
    Number(Colour::Green),      Number(Colour::Blue),   Number(Colour::LightCyan),
    Number(Colour::LightGreen), Number(Colour::Yellow)};
inline constexpr std::uint16_t LinePoints[5] = {0, 15, 50, 150, 500}; // [1..4] rows at once

// The items of the difficulty menu in their order; None when it was left with Esc. The number
// picks a starting speed from the tables by difficulty and is what a landing low in the well
// earns.
enum class DifficultyLevel : std::uint8_t { None = 0, Easy, Normal, Difficult };
constexpr int Number(DifficultyLevel difficulty) {
    return static_cast<int>(difficulty);
}

// [1..3]: the starting fall interval, in hundredths, of an unlimited game by difficulty.
inline constexpr std::uint16_t UnlimitedRallenty[4] = {0, 99, 69, 36};
// Hundredths a banner stays before the well is cleared.
inline constexpr std::uint16_t LoseWait = 120;
inline constexpr std::uint16_t WinWait = 120;
// "Single = 15" up to "Quad = 500".
extern const std::string PointsLabels[4];

enum class MenuId : std::uint8_t { Main = 1, TourSource, Difficulty, TourToEdit };
// MenuItems[m][i]: item i (from 1) of menu m; an empty text ends a menu.
extern const std::string MenuItems[5][5];
inline const std::string& MenuItem(MenuId menu, int item) {
    return MenuItems[static_cast<int>(menu)][item];
}
