// Where the 640 x 480 screen lies in a window or on a full screen, and which screen pixels each
// window pixel is made of.
#include "platform/backend/sdl/private/sdl_layout.h"
#include <algorithm>
#include <cmath>

PictureRect PictureIn(int width, int height, Scaling scaling) {
    const int scale = std::min(width / ScreenWidth, height / ScreenHeight);
    int w = ScreenWidth * scale;
    int h = ScreenHeight * scale;
    if (scaling != Scaling::Integer || scale < 1) {
        const bool wide = width * ScreenHeight >= height * ScreenWidth;
        w = std::max(1, wide ? height * ScreenWidth / ScreenHeight : width);
        h = std::max(1, wide ? height : width * ScreenHeight / ScreenWidth);
    }
    return {(width - w) / 2, (height - h) / 2, w, h};
}

WindowSize LargestWindowIn(int width, int height, Scaling scaling) {
    if (scaling == Scaling::Integer) {
        const int scale =
            std::clamp(std::min(width / ScreenWidth, height / ScreenHeight), 1, LargestScale);
        return {ScreenWidth * scale, ScreenHeight * scale};
    }
    const int shapes = std::clamp(std::min(width / 4, height / 3), ScreenWidth / 4,
                                  ScreenWidth / 4 * LargestScale);
    return {shapes * 4, shapes * 3};
}

int SharpStep(int pictureWidth) {
    return std::clamp((pictureWidth + ScreenWidth - 1) / ScreenWidth, 1, LargestScale);
}

std::vector<Tap> SharpTaps(int source, int picture, int step) {
    const int enlarged = source * step;
    std::vector<Tap> taps(static_cast<std::size_t>(picture));
    for (int i = 0; i < picture; ++i) {
        // The centre of the window pixel, in pixels of the enlarged screen, as a linear filter
        // places its samples; the edges repeat the outermost pixel.
        const double at = std::clamp((i + 0.5) * enlarged / picture - 0.5, 0.0, enlarged - 1.0);
        const int left = static_cast<int>(at);
        const int right = std::min(left + 1, enlarged - 1);
        Tap& tap = taps[static_cast<std::size_t>(i)];
        tap.first = left / step;
        if (right / step != tap.first) {
            tap.next = static_cast<int>(std::lround((at - left) * 256));
        }
        // A mix of 256ths that is all of the next pixel is that pixel alone.
        if (tap.next == 256) {
            tap = {tap.first + 1, 0};
        }
    }
    return taps;
}

PictureRect AreaInPicture(const ScreenRect& area, int pictureWidth, int pictureHeight,
                          Scaling scaling) {
    // A sharp window pixel mixes in the next screen pixel when that begins within half a window
    // pixel of its centre, so the one before an area's left edge may show some of it; on the
    // right the mix reaches no further than the edge's own pixel.
    const bool sharp = scaling == Scaling::Sharp;
    const auto from = [sharp](int start, int picture, int source) {
        return std::max(0, start * picture / source - (sharp ? 1 : 0));
    };
    const auto to = [sharp](int end, int picture, int source) {
        return (end * picture + (sharp ? source - 1 : 0)) / source;
    };
    const int left = from(area.left, pictureWidth, ScreenWidth);
    const int top = from(area.top, pictureHeight, ScreenHeight);
    return {left, top, to(area.right, pictureWidth, ScreenWidth) - left,
            to(area.bottom, pictureHeight, ScreenHeight) - top};
}
