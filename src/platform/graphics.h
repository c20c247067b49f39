// The 640 x 480 sixteen-colour screen, its palette, and every drawing operation but text.
#pragma once
#include "platform/memory.h"
#include <cstdint>
#include <string>

constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 480;

struct RGB6 {
    std::uint8_t r, g, b; // 0..63 each
};

// A palette's 6-bit DAC value as the 8 bits of every picture of the screen: 0..63 to 0..255,
// the top two bits ignored as on VGA. The window, the web page and the PNG pictures all show the
// palette through it, so that they compare pixel for pixel.
constexpr std::uint8_t WidenSixBits(std::uint8_t value) {
    return static_cast<std::uint8_t>((value & 63u) * 255u / 63u);
}

// One colour number 0..15 per pixel, row by row.
extern std::uint8_t Screen[ScreenHeight][ScreenWidth];
extern RGB6 Palette[16];
// The palette the screen opens with.
inline constexpr RGB6 StandardPalette[16] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
// Set by every operation that may change the screen or the palette; the backend clears it when
// it presents the picture.
extern bool ScreenChanged;

// Screen pixels from (left, top) up to but not including (right, bottom).
struct ScreenRect {
    int left, top, right, bottom;
    bool operator==(const ScreenRect&) const = default;
};
// What changed since the backend last took the record: a few rectangles that together hold every
// pixel written, so that a window need only redraw those. A palette change recolours pixels
// anywhere, so it counts as the whole screen.
constexpr int MaxChangedRects = 8;
struct ChangedRects {
    int count = 0;
    ScreenRect rects[MaxChangedRects];
};
// Adds the part of the rectangle that lies on the screen to the record.
void MarkChanged(ScreenRect area);
// Hands the record over and starts an empty one.
ChangedRects TakeChangedRects();

struct DrawingState {
    int color;
    int fillPattern;
    int fillColor;
    int thickness;
};
extern DrawingState Drawing;

// The text settings are the screen's too: opening it sets them back with the rest.
constexpr int TriplexFont = 1;
constexpr int SmallFont = 2;
constexpr int HorizDir = 0;
constexpr int VertDir = 1;
constexpr int LeftText = 0, CenterText = 1, RightText = 2;
constexpr int BottomText = 0, TopText = 2;

struct TextState {
    int font;
    int direction;
    int size;
    // Scale against the font's native size: size steps set it, SetUserCharSize overrides it.
    int multX, divX, multY, divY;
    int justifyH;
    int justifyV;
};
extern TextState Text;
// Triplex, horizontal, size 1, left and top justified.
constexpr TextState DefaultText = {TriplexFont, HorizDir, 1, 3, 5, 3, 5, LeftText, TopText};

constexpr int EmptyFill = 0;
constexpr int SolidFill = 1;
constexpr int CloseDotFill = 11;

void DetectGraph(int& driver, int& mode);
// Opens the screen on the backend: black picture, standard palette, default drawing state.
void InitGraph(int& driver, int& mode, const std::string& path);
void CloseGraph();
void ClearDevice();
void SetColor(int color);
void SetLineStyle(int style, unsigned pattern, int thickness);
void SetFillStyle(int pattern, int color);
void SetRGBPalette(int index, int r, int g, int b);
void Line(int x1, int y1, int x2, int y2);
void Rectangle(int x1, int y1, int x2, int y2);
void FloodFill(int x, int y, int border);
void FillEllipse(int x, int y, int rx, int ry);
int GetPixel(int x, int y);
void PutPixel(int x, int y, int color);
// Byte size of the picture of the rectangle with these corners, corners included: a header of
// width and height, each two bytes low byte first, then the pixels row by row. A rectangle with a
// side longer than 65535 pixels has no picture: the size is SIZE_MAX, which no buffer reaches.
std::size_t ImageSize(int x1, int y1, int x2, int y2);
// Copies the rectangle into a buffer of at least ImageSize bytes; pixels off the screen read 0.
void GetImage(int x1, int y1, int x2, int y2, PictureBuffer& buffer);
// Copies a picture back with its top left corner at (x, y); what falls off the screen is dropped.
void PutImage(int x, int y, const PictureBuffer& buffer);
