// The tour editor's levels: the boards and parameters it edits, which its dialogs fill in too.
#pragma once
#include "core/settings.h"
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

// Both tables live for the whole run, so a later edit starts from what an earlier one left.
struct Editor {
    // [1..50]; each board holds cell (c, r) at 22 * c + r, as a tour record does.
    std::uint8_t EditorBoards[EditorLevels + 1][FieldColumns * FieldRows] = {};
    EditorLevelParams EditorParams[EditorLevels + 1] = {};
};
extern Editor editor;
