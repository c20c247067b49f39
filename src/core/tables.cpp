// The fixed tables of the game: colours, points, starting speeds, waits, labels, menu texts.
#include "core/tables.h"

const std::string PointsLabels[4] = {
    "Single = " + std::to_string(LinePoints[1]), "Double = " + std::to_string(LinePoints[2]),
    "Triple = " + std::to_string(LinePoints[3]), "Quad = " + std::to_string(LinePoints[4])};

const std::string MenuItems[5][5] = {
    {},
    {"", "Many Levels", "Unlimited Time", "Edit Tour", "Exit"},
    {"", "Default Tour", "Load Tour"},
    {"", "Easy", "Normal", "Difficult"},
    {"", "New Tour", "Load Tour"},
};
