// Stroked text in the Triplex (1) and Small (2) fonts, horizontal or reading upward.
#pragma once
#include "platform/graphics.h"
#include <string>

// Back to Triplex, horizontal, size 1, left and top justified.
void ResetTextState();
void SetTextStyle(int font, int direction, int size);
// Refused, changing nothing, when mx or dx exceeds 639 or my or dy exceeds 479.
void SetUserCharSize(int mx, int dx, int my, int dy);
void SetTextJustify(int horiz, int vert);
void OutTextXY(int x, int y, const std::string& text);
int TextHeight(const std::string& text);
int TextWidth(const std::string& text);
