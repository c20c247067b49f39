// The title presentation: texts appearing and fading behind a moving bright band.
#pragma once
#include <cstdint>
#include <string>

// Set when a key ends the presentation; never reset.
extern std::uint8_t IntroAborted;

// Milliseconds one pass of the band takes, so that a player sees the sweep.
constexpr unsigned SweepPassMs = 22;

void ShowTitle();
// Draws the text in palette colour 1 or 2 and sweeps the band across it through the ramp of
// palette colours 5, 4, 3. lastSwitch "Last" clears the screen and restores the palette at the
// end; fadeSwitch "Del" swaps the end colours so the text disappears. steps are signed bytes.
void ShineText(const std::string& text, const std::string& lastSwitch,
               const std::string& fadeSwitch, int x, int y, int font, int size, int hold,
               int pixelDelay, int extraHeight, int keyAbort, int baseRed, int baseGreen,
               int baseBlue, int startRed, int startGreen, int startBlue, int stepRed,
               int stepGreen, int stepBlue);
