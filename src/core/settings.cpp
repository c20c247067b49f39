// The settings of a run, read from the command line at start-up, and the geometry they give.
#include "core/settings.h"

Settings settings;
Geometry geometry;

Geometry ComputeGeometry(const Settings& s) {
    Geometry g;
    g.FieldHeight = static_cast<std::int16_t>(FieldRows * s.CellHeight);
    g.FieldWidth = static_cast<std::int16_t>(FieldColumns * s.CellWidth);
    g.PanelX = static_cast<std::int16_t>(g.FieldWidth / 4 + 480);
    g.PanelY = 80;
    g.FieldLeft = static_cast<std::int16_t>(320 - g.FieldWidth / 2);
    return g;
}

void UseSettings(const Settings& chosen) {
    settings = chosen;
    geometry = ComputeGeometry(chosen);
}
