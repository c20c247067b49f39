// The title presentation: texts appearing and fading behind a moving bright band.
#pragma once
#include <cstdint>
#include <string>

// Set when a key ends the presentation; never reset.
extern bool IntroAborted;

// The title's last line, the game's own version.
constexpr const char* VersionLine = "Version 1.1 13-12-1996";

// Milliseconds one pass of the band takes, so that a player sees the sweep.
constexpr unsigned SweepPassMs = 22;

void ShowTitle();

// Palette values, 0..63 each; a step is a signed byte.
struct ColourSteps {
    int red, green, blue;
};

// How ShineText draws a text and sweeps the band across it.
struct ShineStyle {
    const char* lastSwitch = ""; // "Last": the screen cleared and the palette restored at the end
    const char* fadeSwitch = ""; // "Del": the end colours swapped, so the text disappears
    int x = 0, y = 0;            // the text's centre
    int font = 0, size = 0;
    int holdMs = 0;       // the wait after the sweep
    int pixelDelayMs = 0; // the wait before each pixel of the band
    int extraHeight = 0;  // thirds of the text's height swept below it
    bool keyAbort = false;
    ColourSteps base{}, start{}, step{};
};

// Draws the text in palette colour 1 or 2 and sweeps the band across it through the ramp of
// palette colours 5, 4, 3.
void ShineText(const std::string& text, const ShineStyle& style);
