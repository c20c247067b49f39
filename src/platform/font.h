// Stroked text in the Triplex (1) and Small (2) fonts, horizontal or reading upward.
#pragma once
#include <string>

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

// Back to Triplex, horizontal, size 1, left and top justified.
void ResetTextState();
void SetTextStyle(int font, int direction, int size);
// Refused, changing nothing, when mx or dx exceeds 639 or my or dy exceeds 479.
void SetUserCharSize(int mx, int dx, int my, int dy);
void SetTextJustify(int horiz, int vert);
void OutTextXY(int x, int y, const std::string& text);
int TextHeight(const std::string& text);
int TextWidth(const std::string& text);
