// Tour files of 225-byte level records, the built-in tour, and the level in play.
#pragma once
#include "core/settings.h"
#include <cstdint>
#include <string>

// One level of a tour file; the file is these records one after another, nothing else.
struct TourRecord {
    // Cell (c, r) at 22 * c + r; 1 a settled block, 0 empty.
    std::uint8_t Blocks[FieldColumns * FieldRows];
    std::uint8_t Easy;
    std::uint8_t Normal;
    std::uint8_t Difficult;
    std::uint8_t MinLines;
    std::uint8_t LastLevel;
};
static_assert(sizeof(TourRecord) == 225);

extern const char* const DefaultTourName;
// What follows the typed name in a tour file's name.
extern const char* const TourFileEnding;

// The tour being played and the parameters of its current level.
struct Tour {
    std::string TourFileName;
    std::uint16_t TourLevel = 0;
    std::uint8_t LevelRallenty[4] = {}; // [1..3] by difficulty, in hundredths
    std::uint16_t LevelGoal = 0;
    std::uint8_t LastLevel = 0; // 1 on the tour's last level; other bytes of a file mean no
    // The one record buffer that every reader and writer of tour files uses in turn.
    TourRecord TourBuffer = {};
};
extern Tour tour;

// "Many Levels" with the built-in tour.
void ChooseBuiltInTour();
// Puts level `level` (from 1) of the tour into the playfield without drawing it: the built-in
// tour for exactly "DefaultTour", else record level - 1 of the file of that name. A file level
// only ever lowers StackTop.
void LoadLevel(const std::string& name, std::uint16_t level);
