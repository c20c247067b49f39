// The stroke tables of the two fonts, generated at build time from the Hershey .jhf files.
#pragma once
#include <cstdint>

// The fonts hold the printable ASCII characters 32..127, in order.
constexpr int FirstGlyphChar = 32;
constexpr int GlyphCount = 96;
// Hershey capitals are this many font units tall, from the baseline up.
constexpr int CapHeight = 21;

// x counts from the glyph's left margin, y from the baseline, downward positive; a segment whose
// two ends coincide is a dot.
struct FontSegment {
    std::int8_t x1, y1, x2, y2;
};

struct FontGlyph {
    std::int8_t advance;
    std::uint16_t first; // index of the glyph's first segment
    std::uint16_t count;
};

struct StrokeFont {
    const FontGlyph* glyphs; // GlyphCount of them
    const FontSegment* segments;
};

extern const StrokeFont TriplexStrokes;
extern const StrokeFont SmallStrokes;
