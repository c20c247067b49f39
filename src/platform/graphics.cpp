// The software screen and palette, and the line, fill, ellipse, pixel and picture operations.
#include "platform/graphics.h"

#include "platform/replay.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

std::uint8_t Screen[ScreenHeight][ScreenWidth];
RGB6 Palette[16];
bool ScreenChanged = false;
DrawingState Drawing{15, SolidFill, 15, 1};
TextState Text = DefaultText;

namespace {

ChangedRects Changes;

// Rectangles this close are kept as one: a window redraws one rectangle more cheaply than two
// with a thin gap between them.
constexpr int MergeGap = 8;

std::int64_t Area(const ScreenRect& r) {
    return std::int64_t{r.right - r.left} * (r.bottom - r.top);
}

ScreenRect Union(const ScreenRect& a, const ScreenRect& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

bool Near(const ScreenRect& a, const ScreenRect& b) {
    return a.left <= b.right + MergeGap && b.left <= a.right + MergeGap &&
           a.top <= b.bottom + MergeGap && b.top <= a.bottom + MergeGap;
}

void RemoveChange(int i) {
    Changes.rects[i] = Changes.rects[--Changes.count];
}

// Corners included, in any range; what lies off the screen is dropped.
void MarkCorners(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
    const auto clip = [](std::int64_t v, int limit) {
        return static_cast<int>(std::clamp<std::int64_t>(v, 0, limit));
    };
    MarkChanged({clip(std::min(x1, x2), ScreenWidth), clip(std::min(y1, y2), ScreenHeight),
                 clip(std::max(x1, x2) + 1, ScreenWidth),
                 clip(std::max(y1, y2) + 1, ScreenHeight)});
}

void MarkWholeScreen() {
    Changes.count = 1;
    Changes.rects[0] = {0, 0, ScreenWidth, ScreenHeight};
}

// Products of two distances across the int range need more than 64 bits.
__extension__ typedef unsigned __int128 Wide;

constexpr int VgaDriver = 9;
constexpr int VgaHighMode = 2;
constexpr std::size_t ImageHeaderBytes = 4;
constexpr std::uint64_t LargestImageSide = 0xFFFF;

// Rows of the close-dot pattern; bit 7 is the column x mod 8 = 0.
constexpr std::uint8_t CloseDotRows[8] = {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00};

bool OnScreen(std::int64_t x, std::int64_t y) {
    return x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight;
}

void Plot(std::int64_t x, std::int64_t y, int color) {
    if (OnScreen(x, y)) {
        Screen[y][x] = static_cast<std::uint8_t>(color);
    }
}

struct Span {
    int left, right;
};

// The part of left..right (in any int64 range) that lies on the screen; empty when left > right.
Span ClipSpan(std::int64_t left, std::int64_t right) {
    return {static_cast<int>(std::clamp<std::int64_t>(left, 0, ScreenWidth)),
            static_cast<int>(std::clamp<std::int64_t>(right, -1, ScreenWidth - 1))};
}

void DrawSpan(int y, Span span, int color) {
    if (span.left <= span.right) {
        std::fill(Screen[y] + span.left, Screen[y] + span.right + 1,
                  static_cast<std::uint8_t>(color));
    }
}

// Writes the fill into a span of row y. The pattern is anchored to the screen, so neighbouring
// fills join without a seam.
void FillSpan(int y, Span span) {
    if (Drawing.fillPattern == EmptyFill) {
        DrawSpan(y, span, 0);
    } else if (Drawing.fillPattern == CloseDotFill) {
        const unsigned bits = CloseDotRows[y % 8];
        for (int x = span.left; x <= span.right; ++x) {
            Screen[y][x] = (bits >> (7 - x % 8)) & 1 ? static_cast<std::uint8_t>(Drawing.fillColor)
                                                     : std::uint8_t{0};
        }
    } else {
        DrawSpan(y, span, Drawing.fillColor);
    }
}

// The Bresenham line from (a1, b1) to (a2, b2), where a is the major axis (a1 <= a2 and
// |b2 - b1| <= a2 - a1). The minor offset at major step i is i * rise / run rounded half up,
// which lets the walk start at the first step on the screen, so that the cost is bounded by the
// screen and not by the arguments.
void DrawMajorLine(std::int64_t a1, std::int64_t b1, std::int64_t a2, std::int64_t b2,
                   bool xMajor) {
    const std::int64_t run = a2 - a1;
    const std::int64_t rise = b2 >= b1 ? b2 - b1 : b1 - b2;
    const std::int64_t direction = b2 >= b1 ? 1 : -1;
    const std::int64_t first = std::max<std::int64_t>(a1, 0);
    const std::int64_t last = std::min<std::int64_t>(a2, (xMajor ? ScreenWidth : ScreenHeight) - 1);
    if (first > last) {
        return;
    }
    const std::int64_t denominator = 2 * std::max<std::int64_t>(run, 1);
    const Wide numerator = Wide(first - a1) * Wide(2 * rise) + Wide(run);
    auto offset = static_cast<std::int64_t>(numerator / Wide(denominator));
    auto remainder = static_cast<std::int64_t>(numerator % Wide(denominator));
    const int across = Drawing.thickness == 3 ? 1 : 0;
    for (std::int64_t a = first; a <= last; ++a) {
        const std::int64_t b = b1 + direction * offset;
        for (std::int64_t side = b - across; side <= b + across; ++side) {
            Plot(xMajor ? a : side, xMajor ? side : a, Drawing.color);
        }
        remainder += 2 * rise;
        if (remainder >= denominator) {
            remainder -= denominator;
            ++offset;
        }
    }
}

// Largest x in 0..high for which fits(x) holds, given that fits(0) does and fits only turns false
// as x grows.
template <class Predicate> std::int64_t LargestFitting(std::int64_t high, Predicate fits) {
    std::int64_t low = 0;
    while (low < high) {
        const std::int64_t middle = low + (high - low + 1) / 2;
        if (fits(middle)) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    return low;
}

// How far the ellipse with radii a, b reaches from its centre in row dy (0 <= dy <= b). A pixel
// belongs if the midpoint rule puts the curve there either way it is stepped: by rows, where the
// edge at height dy rounds to x or beyond (the steep sides), or by columns, where the height at
// column x rounds to dy or above (the flat top and bottom). Evaluated per row so that huge radii
// cost no more than small ones.
std::int64_t EllipseReach(std::int64_t a, std::int64_t b, std::int64_t dy) {
    const Wide aa = Wide(a) * Wide(a);
    const Wide bb = Wide(b) * Wide(b);
    if (dy == 0) {
        return a;
    }
    const Wide dd = Wide(dy) * Wide(dy);
    const std::int64_t byRows = LargestFitting(a, [&](std::int64_t x) {
        const Wide twice = Wide(2 * x - 1);
        return x == 0 || bb * twice * twice <= 4 * aa * (bb - dd);
    });
    const Wide halfRowBelow = Wide(2 * dy - 1) * Wide(2 * dy - 1);
    const std::int64_t byColumns = LargestFitting(a, [&](std::int64_t x) {
        return 4 * bb * Wide(x) * Wide(x) <= aa * (4 * bb - halfRowBelow);
    });
    return std::max(byRows, byColumns);
}

// Pixels already taken by the running flood fill; all clear between fills.
std::uint8_t Taken[ScreenHeight][ScreenWidth];

// Pixels left..right of row y lie next to taken pixels of row y - dy: what is open of them is
// filled, and the fill spreads on in direction dy.
struct Segment {
    std::int16_t y, left, right, dy;
};
// Kept between fills so that a fill allocates only when it needs more room than any before it.
std::vector<Segment> Pending;

bool Open(int x, int y, std::uint8_t border) {
    return !Taken[y][x] && Screen[y][x] != border;
}

// The first pixel from x on in row y that is not open, or ScreenWidth. Runs are most of a fill's
// work, so eight pixels are looked at in one step: a byte of the border colour XORs to zero,
// and the lowest zero byte of a word is found exactly by the borrow trick.
int OpenRunEnd(int x, int y, std::uint8_t border) {
    constexpr std::uint64_t Ones = 0x0101010101010101u;
    constexpr std::uint64_t Highs = 0x8080808080808080u;
    for (; x + 8 <= ScreenWidth; x += 8) {
        std::uint64_t pixels, taken;
        std::memcpy(&pixels, &Screen[y][x], 8);
        std::memcpy(&taken, &Taken[y][x], 8);
        const std::uint64_t differs = pixels ^ (Ones * border);
        const std::uint64_t blocked = ((differs - Ones) & ~differs & Highs) | taken << 7;
        if (blocked != 0) {
            return x + std::countr_zero(blocked) / 8;
        }
    }
    while (x < ScreenWidth && Open(x, y, border)) {
        ++x;
    }
    return x;
}

void Queue(int y, int left, int right, int dy) {
    if (y >= 0 && y < ScreenHeight && left <= right) {
        Pending.push_back({static_cast<std::int16_t>(y), static_cast<std::int16_t>(left),
                           static_cast<std::int16_t>(right), static_cast<std::int16_t>(dy)});
    }
}

// The area a fill has touched, so that only that part of Taken needs clearing afterwards.
struct Bounds {
    int left, right, top, bottom;
    void Include(int y, int runLeft, int runRight) {
        left = std::min(left, runLeft);
        right = std::max(right, runRight);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
};

// Fills every open run that meets the segment. A run reaching past the segment's ends also
// touches pixels of the row it came from that nobody has looked at yet; those are queued back.
void FillSegment(const Segment& segment, std::uint8_t border, Bounds& bounds) {
    const int y = segment.y;
    int x = segment.left;
    int left = x;
    if (Open(x, y, border)) {
        while (left > 0 && Open(left - 1, y, border)) {
            --left;
        }
    }
    while (true) {
        while (x <= segment.right && !Open(x, y, border)) {
            left = ++x;
        }
        if (x > segment.right) {
            return;
        }
        const int right = OpenRunEnd(x + 1, y, border) - 1;
        FillSpan(y, {left, right});
        std::memset(&Taken[y][left], 1, static_cast<std::size_t>(right - left + 1));
        bounds.Include(y, left, right);
        Queue(y + segment.dy, left, right, segment.dy);
        Queue(y - segment.dy, left, segment.left - 1, -segment.dy);
        Queue(y - segment.dy, segment.right + 1, right, -segment.dy);
        x = right + 2;
        left = x;
    }
}

std::int64_t Extent(int from, int to) {
    return (from < to ? std::int64_t{to} - from : std::int64_t{from} - to) + 1;
}

} // namespace

void MarkChanged(ScreenRect area) {
    area = {std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, ScreenWidth),
            std::min(area.bottom, ScreenHeight)};
    if (area.left >= area.right || area.top >= area.bottom) {
        return;
    }
    // A rectangle swallows every one it comes near; when the record is full, the new one joins
    // the rectangle that grows least by it.
    for (int i = 0; i < Changes.count;) {
        if (Near(Changes.rects[i], area)) {
            area = Union(Changes.rects[i], area);
            RemoveChange(i);
            i = 0;
        } else {
            ++i;
        }
    }
    if (Changes.count == MaxChangedRects) {
        int best = 0;
        for (int i = 1; i < Changes.count; ++i) {
            if (Area(Union(Changes.rects[i], area)) - Area(Changes.rects[i]) <
                Area(Union(Changes.rects[best], area)) - Area(Changes.rects[best])) {
                best = i;
            }
        }
        const ScreenRect joined = Union(Changes.rects[best], area);
        RemoveChange(best);
        MarkChanged(joined);
        return;
    }
    Changes.rects[Changes.count++] = area;
}

ChangedRects TakeChangedRects() {
    return std::exchange(Changes, ChangedRects{});
}

void DetectGraph(int& driver, int& mode) {
    driver = VgaDriver;
    mode = VgaHighMode;
}

void InitGraph(int& /*driver*/, int& /*mode*/, const std::string& /*path*/) {
    MachineOpenScreen();
    std::copy(std::begin(StandardPalette), std::end(StandardPalette), Palette);
    ClearDevice();
    Drawing = {15, SolidFill, 15, 1};
    Text = DefaultText;
}

void CloseGraph() {
    MachineCloseScreen();
}

void ClearDevice() {
    std::memset(Screen, 0, sizeof Screen);
    ScreenChanged = true;
    MarkWholeScreen();
}

void SetColor(int color) {
    Drawing.color = color & 15;
}

void SetLineStyle(int /*style*/, unsigned /*pattern*/, int thickness) {
    Drawing.thickness = thickness == 3 ? 3 : 1;
}

void SetFillStyle(int pattern, int color) {
    Drawing.fillPattern = pattern;
    Drawing.fillColor = color & 15;
}

void SetRGBPalette(int index, int r, int g, int b) {
    if (index < 0 || index > 15) {
        return;
    }
    const RGB6 colour = {static_cast<std::uint8_t>(r & 63), static_cast<std::uint8_t>(g & 63),
                         static_cast<std::uint8_t>(b & 63)};
    ScreenChanged = true;
    // The title and the pause screen set colours in runs, often to what they already are.
    if (colour.r != Palette[index].r || colour.g != Palette[index].g ||
        colour.b != Palette[index].b) {
        Palette[index] = colour;
        MarkWholeScreen();
    }
}

// The end points are put in a fixed order first, so a line drawn either way round covers the
// same pixels and can be erased by drawing it again in black.
void Line(int x1, int y1, int x2, int y2) {
    ScreenChanged = true;
    const int across = Drawing.thickness == 3 ? 1 : 0;
    MarkCorners(std::int64_t{std::min(x1, x2)} - across, std::int64_t{std::min(y1, y2)} - across,
                std::int64_t{std::max(x1, x2)} + across, std::int64_t{std::max(y1, y2)} + across);
    if (Extent(x1, x2) >= Extent(y1, y2)) {
        if (x1 > x2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        DrawMajorLine(x1, y1, x2, y2, true);
    } else {
        if (y1 > y2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        DrawMajorLine(y1, x1, y2, x2, false);
    }
}

void Rectangle(int x1, int y1, int x2, int y2) {
    Line(x1, y1, x2, y1);
    Line(x2, y1, x2, y2);
    Line(x2, y2, x1, y2);
    Line(x1, y2, x1, y1);
}

// A pixel is taken at most once, and a taken pixel is never looked at again, so the area is the
// one the screen showed before the fill even when the fill writes the border colour.
void FloodFill(int x, int y, int border) {
    const auto stop = static_cast<std::uint8_t>(border & 15);
    if (!OnScreen(x, y) || Screen[y][x] == stop) {
        return;
    }
    ScreenChanged = true;
    Bounds bounds{x, x, y, y};
    Pending.clear();
    Queue(y, x, x, 1);
    Queue(y - 1, x, x, -1);
    while (!Pending.empty()) {
        const Segment segment = Pending.back();
        Pending.pop_back();
        FillSegment(segment, stop, bounds);
    }
    for (int row = bounds.top; row <= bounds.bottom; ++row) {
        std::memset(&Taken[row][bounds.left], 0,
                    static_cast<std::size_t>(bounds.right - bounds.left + 1));
    }
    MarkCorners(bounds.left, bounds.top, bounds.right, bounds.bottom);
}

// Each row has an outline run on either side, reaching inward as far as the row beyond it ends,
// so the outline is closed for a 4-connected fill; what lies between the runs takes the fill.
void FillEllipse(int x, int y, int rx, int ry) {
    ScreenChanged = true;
    const std::int64_t a = rx < 0 ? -std::int64_t{rx} : rx;
    const std::int64_t b = ry < 0 ? -std::int64_t{ry} : ry;
    const std::int64_t top = std::max<std::int64_t>(std::int64_t{y} - b, 0);
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{y} + b, ScreenHeight - 1);
    MarkCorners(x - a, std::int64_t{y} - b, x + a, std::int64_t{y} + b);
    for (std::int64_t row = top; row <= bottom; ++row) {
        const std::int64_t dy = row < y ? y - row : row - y;
        const std::int64_t outer = EllipseReach(a, b, dy);
        const std::int64_t beyond = dy == b ? -1 : EllipseReach(a, b, dy + 1);
        const std::int64_t inner = std::min(outer, beyond + 1);
        const auto screenRow = static_cast<int>(row);
        FillSpan(screenRow, ClipSpan(x - inner + 1, x + inner - 1));
        DrawSpan(screenRow, ClipSpan(x - outer, x - inner), Drawing.color);
        DrawSpan(screenRow, ClipSpan(x + inner, x + outer), Drawing.color);
    }
}

int GetPixel(int x, int y) {
    return OnScreen(x, y) ? Screen[y][x] : 0;
}

void PutPixel(int x, int y, int color) {
    Plot(x, y, color & 15);
    ScreenChanged = true;
    MarkCorners(x, y, x, y);
}

std::size_t ImageSize(int x1, int y1, int x2, int y2) {
    const auto width = static_cast<std::uint64_t>(Extent(x1, x2));
    const auto height = static_cast<std::uint64_t>(Extent(y1, y2));
    if (width > LargestImageSide || height > LargestImageSide) {
        return SIZE_MAX;
    }
    return ImageHeaderBytes + width * height;
}

void GetImage(int x1, int y1, int x2, int y2, PictureBuffer& buffer) {
    const std::size_t size = ImageSize(x1, y1, x2, y2);
    if (size == SIZE_MAX || buffer.size() < size) {
        return;
    }
    const std::int64_t left = std::min(x1, x2);
    const std::int64_t top = std::min(y1, y2);
    const std::int64_t width = Extent(x1, x2);
    const std::int64_t height = Extent(y1, y2);
    std::uint8_t* bytes = buffer.data();
    bytes[0] = static_cast<std::uint8_t>(width & 0xFF);
    bytes[1] = static_cast<std::uint8_t>(width >> 8);
    bytes[2] = static_cast<std::uint8_t>(height & 0xFF);
    bytes[3] = static_cast<std::uint8_t>(height >> 8);
    std::uint8_t* pixels = bytes + ImageHeaderBytes;
    std::memset(pixels, 0, size - ImageHeaderBytes);
    const Span columns = ClipSpan(left, left + width - 1);
    if (columns.left > columns.right) {
        return;
    }
    const std::int64_t firstRow = std::max<std::int64_t>(top, 0);
    const std::int64_t lastRow = std::min<std::int64_t>(top + height - 1, ScreenHeight - 1);
    for (std::int64_t row = firstRow; row <= lastRow; ++row) {
        std::memcpy(pixels + (row - top) * width + (columns.left - left),
                    &Screen[row][columns.left],
                    static_cast<std::size_t>(columns.right - columns.left + 1));
    }
}

void PutImage(int x, int y, const PictureBuffer& buffer) {
    if (buffer.size() < ImageHeaderBytes) {
        return;
    }
    const std::uint8_t* bytes = buffer.data();
    const std::int64_t width = bytes[0] | bytes[1] << 8;
    const std::int64_t height = bytes[2] | bytes[3] << 8;
    if (width == 0 || height == 0 ||
        buffer.size() < ImageHeaderBytes + static_cast<std::size_t>(width * height)) {
        return;
    }
    ScreenChanged = true;
    MarkCorners(x, y, std::int64_t{x} + width - 1, std::int64_t{y} + height - 1);
    const std::uint8_t* pixels = bytes + ImageHeaderBytes;
    const Span columns = ClipSpan(x, std::int64_t{x} + width - 1);
    const std::int64_t firstRow = std::max<std::int64_t>(y, 0);
    const std::int64_t lastRow =
        std::min<std::int64_t>(std::int64_t{y} + height - 1, ScreenHeight - 1);
    for (std::int64_t row = firstRow; row <= lastRow; ++row) {
        const std::int64_t rowStart = (row - y) * width - x;
        for (int column = columns.left; column <= columns.right; ++column) {
            Screen[row][column] = pixels[rowStart + column] & 15;
        }
    }
}
