// What the screen enlarged into a window or onto the whole screen must show: black around it, and
// each screen pixel where its scaling puts it.
#include "scaled_picture.h"
#include <algorithm>
#include <cstdlib>

namespace {

std::string At(int x, int y) {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

int Channel(std::uint32_t colour, int shift) {
    return static_cast<int>((colour >> shift) & 0xFF);
}

// The screen's columns (or rows) that screen pixel i covers when `size` of them show `source`.
int StartOf(int i, int size, int source) {
    return i * size / source;
}

// Black outside the picture, and the picture's outermost pixels that are not black where the
// screen's are, within a pixel.
std::string BorderFault(const Picture& shown, const Picture& screen, const Place& p) {
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            const bool inside = x >= p.x && x < p.x + p.w && y >= p.y && y < p.y + p.h;
            if (!inside && shown.At(x, y) != 0) {
                return "not black outside the picture at " + At(x, y);
            }
        }
    }
    const auto lit = [](const Picture& picture, bool columns, bool last) {
        const int count = columns ? picture.width : picture.height;
        const int across = columns ? picture.height : picture.width;
        for (int n = 0; n < count; ++n) {
            const int i = last ? count - 1 - n : n;
            for (int j = 0; j < across; ++j) {
                if ((columns ? picture.At(i, j) : picture.At(j, i)) != 0) {
                    return i;
                }
            }
        }
        return -1;
    };
    for (const bool columns : {true, false}) {
        for (const bool last : {false, true}) {
            const int source = lit(screen, columns, last);
            const int size = columns ? p.w : p.h;
            const int screenSize = columns ? 640 : 480;
            const int expected =
                (columns ? p.x : p.y) + (last ? StartOf(source + 1, size, screenSize) - 1
                                              : StartOf(source, size, screenSize));
            const int found = lit(shown, columns, last);
            if (std::abs(found - expected) > 1) {
                return std::string(last ? "last" : "first") + " lit " +
                       (columns ? "column " : "row ") + std::to_string(found) + ", not " +
                       std::to_string(expected);
            }
        }
    }
    return "";
}

// Each screen pixel shown in its own colour at the centre of the window pixels it covers, or
// within `slack` pixels of it.
std::string FitFault(const Picture& shown, const Picture& screen, const Place& p, int slack) {
    for (int y = 0; y < 480; ++y) {
        const int row = p.y + (StartOf(y, p.h, 480) + StartOf(y + 1, p.h, 480) - 1) / 2;
        for (int x = 0; x < 640; ++x) {
            const int column = p.x + (StartOf(x, p.w, 640) + StartOf(x + 1, p.w, 640) - 1) / 2;
            bool found = false;
            for (int dy = -slack; dy <= slack && !found; ++dy) {
                for (int dx = -slack; dx <= slack && !found; ++dx) {
                    found = shown.At(std::clamp(column + dx, p.x, p.x + p.w - 1),
                                     std::clamp(row + dy, p.y, p.y + p.h - 1)) == screen.At(x, y);
                }
            }
            if (!found) {
                return "screen pixel " + At(x, y) + " not its colour at " + At(column, row);
            }
        }
    }
    return "";
}

// Every window pixel a mix of the screen pixels around where it lies, within one of them; and
// each screen pixel that covers two window pixels or more each way close to its own colour at
// its centre.
std::string SharpFault(const Picture& shown, const Picture& screen, const Place& p) {
    for (int row = p.y; row < p.y + p.h; ++row) {
        const int y = (row - p.y) * 480 / p.h;
        for (int column = p.x; column < p.x + p.w; ++column) {
            const int x = (column - p.x) * 640 / p.w;
            const std::uint32_t colour = shown.At(column, row);
            for (const int shift : {0, 8, 16}) {
                int low = 255;
                int high = 0;
                for (int sy = std::max(0, y - 1); sy <= std::min(479, y + 1); ++sy) {
                    for (int sx = std::max(0, x - 1); sx <= std::min(639, x + 1); ++sx) {
                        low = std::min(low, Channel(screen.At(sx, sy), shift));
                        high = std::max(high, Channel(screen.At(sx, sy), shift));
                    }
                }
                if (Channel(colour, shift) < low - 2 || Channel(colour, shift) > high + 2) {
                    return "window pixel " + At(column, row) + " is no mix of the screen around " +
                           At(x, y);
                }
            }
        }
    }
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const double left = x * p.w / 640.0;
            const double right = (x + 1) * p.w / 640.0;
            const double top = y * p.h / 480.0;
            const double bottom = (y + 1) * p.h / 480.0;
            if (right - left < 2 || bottom - top < 2) {
                continue;
            }
            const int column = p.x + static_cast<int>((left + right) / 2);
            const int row = p.y + static_cast<int>((top + bottom) / 2);
            for (const int shift : {0, 8, 16}) {
                if (std::abs(Channel(shown.At(column, row), shift) -
                             Channel(screen.At(x, y), shift)) > 16) {
                    return "screen pixel " + At(x, y) + " not close to its colour at " +
                           At(column, row);
                }
            }
        }
    }
    return "";
}

} // namespace

std::string ScaledFault(const Picture& shown, const Picture& screen, const ScaledView& view) {
    if (shown.width != view.width || shown.height != view.height) {
        return "the picture is " + std::to_string(shown.width) + " x " +
               std::to_string(shown.height) + ", not " + std::to_string(view.width) + " x " +
               std::to_string(view.height);
    }
    std::string why = BorderFault(shown, screen, view.place);
    if (why.empty()) {
        why = view.look == Look::Fit ? FitFault(shown, screen, view.place, view.slack)
                                     : SharpFault(shown, screen, view.place);
    }
    return why;
}
