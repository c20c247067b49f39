// The settings of a run, read from the command line at start-up, and the geometry they give.
#pragma once
#include <cstdint>

// A default-constructed Settings is the game as it starts without options.
struct Settings {
    bool SoundOn = true;
    std::uint8_t CellHeight = 21;
    std::uint8_t CellWidth = 21;
    std::uint16_t PanelRGB[3] = {50, 0, 40}; // red, green, blue, 0..63 each
    bool SmallMode = false;
    bool SkipIntro = false;
    std::uint8_t OnlyPiece = 0; // 0 random pieces, else the only piece type
};

// The playfield in cells: columns 0..9, rows 0..21.
constexpr int FieldColumns = 10;
constexpr int FieldRows = 22;
// Rows 0..3, the well's mouth, open to the top of the screen: pieces enter there, a landing that
// leaves a block there ends the round, and the editor's cursor never goes there.
constexpr int MouthRows = 4;

// The well and the panel centre, worked out from the cell size; the well's top is screen row 0.
struct Geometry {
    std::int16_t FieldHeight = 0;
    std::int16_t FieldWidth = 0;
    std::int16_t FieldLeft = 0;
    std::int16_t PanelX = 0; // centre of the score ellipse
    std::int16_t PanelY = 0;
};

Geometry ComputeGeometry(const Settings& settings);

// Read everywhere, written only by UseSettings (and by tests that set up a case).
extern Settings settings;
extern Geometry geometry;

// Makes these the settings of the run, and the geometry the one they give.
void UseSettings(const Settings& chosen);
