// The fixed tables filled at start-up and the screen geometry worked out from the cell size.
#pragma once
#include <cstdint>
#include <string>

extern std::int16_t Colors[11];
extern std::uint16_t LinePoints[5];        // [1..4]: points for one to four rows
extern std::uint16_t UnlimitedRallenty[4]; // [1..3]: starting fall interval by difficulty
extern std::uint16_t LoseWait;
extern std::uint16_t WinWait;
extern std::string PointsLabels[4];
// MenuItems[m][i]: item i (from 1) of menu m (from 1); an empty text ends a menu.
extern std::string MenuItems[5][5];

extern std::int16_t FieldHeight;
extern std::int16_t FieldWidth;
extern std::int16_t FieldLeft;
extern std::int16_t PanelX;
extern std::int16_t PanelY;

void FillTables();
void ComputeGeometry();
