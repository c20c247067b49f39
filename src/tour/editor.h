// The tour editor: up to 50 levels drawn block by block, given parameters and saved.
#pragma once
#include <cstdint>

constexpr int EditorLevels = 50;

// The five bytes of an editor level's parameters, in this order (not the file's).
struct EditorLevelParams {
    std::uint8_t Defined;
    std::uint8_t MinLines;
    std::uint8_t Easy;
    std::uint8_t Normal;
    std::uint8_t Difficult;
};

// [1..50]; each board holds cell (c, r) at 22 * c + r, as a tour record does. Both tables live
// for the whole run, so a later edit starts from what an earlier one left.
extern std::uint8_t EditorBoards[EditorLevels + 1][220];
extern EditorLevelParams EditorParams[EditorLevels + 1];

// loaded 0 starts from empty boards; otherwise from the tour TourFileName. Returns on Esc with
// the last level still on screen.
void TourEditor(std::uint8_t loaded);
