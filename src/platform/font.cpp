// Text style, measuring and drawing with the Triplex and Small stroke fonts.
#include "platform/font.h"
#include "platform/font_data.h"
#include "platform/graphics.h"
#include <algorithm>
#include <cstdint>

namespace {

struct Ratio {
    std::int64_t num, den;
};

// Sizes 1..10 as fractions of the native size 4, kept exact so that no size drifts.
constexpr Ratio SizeSteps[10] = {{3, 5}, {2, 3}, {3, 4}, {1, 1}, {4, 3},
                                 {5, 3}, {2, 1}, {5, 2}, {3, 1}, {4, 1}};
// Pixels per font unit at the native size.
constexpr Ratio TriplexNative = {4, 5};
constexpr Ratio SmallNative = {3, 10};
constexpr int MaxUserMultX = ScreenWidth - 1;
constexpr int MaxUserMultY = ScreenHeight - 1;

const StrokeFont& CurrentFont() {
    return Text.font == SmallFont ? SmallStrokes : TriplexStrokes;
}

Ratio NativeScale() {
    return Text.font == SmallFont ? SmallNative : TriplexNative;
}

Ratio ScaleX() {
    return {NativeScale().num * Text.multX, NativeScale().den * Text.divX};
}

Ratio ScaleY() {
    return {NativeScale().num * Text.multY, NativeScale().den * Text.divY};
}

// Rounds half away from zero, so a stroke mirrored about the baseline or the text's start lands
// on mirrored pixels, and the capital height measured upward equals TextHeight.
std::int64_t Scaled(std::int64_t units, Ratio scale) {
    std::int64_t n = units * scale.num;
    if (n < 0) {
        return -((-2 * n + scale.den) / (2 * scale.den));
    }
    return (2 * n + scale.den) / (2 * scale.den);
}

// Bytes outside the font draw as a space: typed names may hold any byte.
const FontGlyph& GlyphOf(const StrokeFont& font, char c) {
    int code = static_cast<unsigned char>(c);
    bool inFont = code >= FirstGlyphChar && code < FirstGlyphChar + GlyphCount;
    return font.glyphs[inFont ? code - FirstGlyphChar : ' ' - FirstGlyphChar];
}

std::int64_t WidthUnits(const std::string& text) {
    std::int64_t units = 0;
    for (char c : text) {
        units += GlyphOf(CurrentFont(), c).advance;
    }
    return units;
}

std::int64_t AlongShift(std::int64_t width) {
    switch (Text.justifyH) {
    case CenterText:
        return -(width / 2);
    case RightText:
        return -width;
    default:
        return 0;
    }
}

// The baseline's offset across the text from the anchor, in pixels below it.
// Centred, the capitals fill the rows from y - height div 2 down to the baseline, the box that
// the title's sweep works through, also when the height is odd.
std::int64_t AcrossShift(std::int64_t height) {
    switch (Text.justifyV) {
    case CenterText:
        return height - height / 2;
    case TopText:
        return height;
    default:
        return 0;
    }
}

bool MissesScreen(std::int64_t a, std::int64_t b, std::int64_t limit) {
    return std::max(a, b) < 0 || std::min(a, b) >= limit;
}

// `along` and `across` are pixel offsets from the anchor in the text's own frame: along in reading
// direction, across toward the letters' feet. Vertical text turns that frame a quarter turn
// counter-clockwise.
void DrawStroke(int x, int y, std::int64_t along1, std::int64_t across1, std::int64_t along2,
                std::int64_t across2) {
    bool vertical = Text.direction == VertDir;
    std::int64_t x1 = x + (vertical ? across1 : along1);
    std::int64_t y1 = y + (vertical ? -along1 : across1);
    std::int64_t x2 = x + (vertical ? across2 : along2);
    std::int64_t y2 = y + (vertical ? -along2 : across2);
    // Far-off strokes are dropped here so that only coordinates near the screen reach Line.
    if (MissesScreen(x1, x2, ScreenWidth) || MissesScreen(y1, y2, ScreenHeight)) {
        return;
    }
    Line(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2), static_cast<int>(y2));
}

} // namespace

void ResetTextState() {
    Text = DefaultText;
}

void SetTextStyle(int font, int direction, int size) {
    Text.font = font == SmallFont ? SmallFont : TriplexFont;
    Text.direction = direction == VertDir ? VertDir : HorizDir;
    Text.size = std::clamp(size, 1, 10);
    const Ratio& step = SizeSteps[Text.size - 1];
    Text.multX = Text.multY = static_cast<int>(step.num);
    Text.divX = Text.divY = static_cast<int>(step.den);
}

void SetUserCharSize(int mx, int dx, int my, int dy) {
    // A zero divisor would divide by zero and a negative factor would mirror the text.
    bool xValid = mx >= 0 && dx > 0 && mx <= MaxUserMultX && dx <= MaxUserMultX;
    bool yValid = my >= 0 && dy > 0 && my <= MaxUserMultY && dy <= MaxUserMultY;
    if (!xValid || !yValid) {
        return;
    }
    Text.multX = mx;
    Text.divX = dx;
    Text.multY = my;
    Text.divY = dy;
}

void SetTextJustify(int horiz, int vert) {
    // Anything but the three placements each way is refused, keeping the current one.
    if (horiz < LeftText || horiz > RightText || vert < BottomText || vert > TopText) {
        return;
    }
    Text.justifyH = horiz;
    Text.justifyV = vert;
}

int TextWidth(const std::string& text) {
    return static_cast<int>(Scaled(WidthUnits(text), ScaleX()));
}

int TextHeight(const std::string&) {
    if (Text.multY == 0) {
        return 0;
    }
    return static_cast<int>(std::max<std::int64_t>(1, Scaled(CapHeight, ScaleY())));
}

// Every end point is scaled afresh from its font units and the pen's position in font units, so
// drawing the same text at the same place in the same style always sets the same pixels.
void OutTextXY(int x, int y, const std::string& text) {
    const StrokeFont& font = CurrentFont();
    Ratio sx = ScaleX();
    Ratio sy = ScaleY();
    std::int64_t alongShift = AlongShift(TextWidth(text));
    std::int64_t acrossShift = AcrossShift(TextHeight(text));
    int thickness = Drawing.thickness;
    Drawing.thickness = 1;
    std::int64_t pen = 0;
    for (char c : text) {
        const FontGlyph& glyph = GlyphOf(font, c);
        for (int i = 0; i < glyph.count; ++i) {
            const FontSegment& s = font.segments[glyph.first + i];
            DrawStroke(x, y, Scaled(pen + s.x1, sx) + alongShift, Scaled(s.y1, sy) + acrossShift,
                       Scaled(pen + s.x2, sx) + alongShift, Scaled(s.y2, sy) + acrossShift);
        }
        pen += glyph.advance;
    }
    Drawing.thickness = thickness;
}
