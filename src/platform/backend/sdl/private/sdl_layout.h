// Where the 640 x 480 screen lies in a window or on a full screen, and which screen pixels each
// window pixel is made of. Pure arithmetic, so that it can be checked without a window.
#pragma once
#include "platform/backend/sdl/sdl_window.h"
#include "platform/graphics.h"
#include <vector>

struct PictureRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const PictureRect&) const = default;
};

// The picture centred in an area of this size: at the largest whole scale that fits (shrunk to
// fit when even scale 1 does not), or for fit and sharp as large as the 4:3 shape allows.
PictureRect PictureIn(int width, int height, Scaling scaling);

// The largest window that fits an area of this size, in the 4:3 shape (width and height in whole
// quarters and thirds), for integer scaling at a whole scale; never smaller than the screen nor
// larger than its largest scale.
WindowSize LargestWindowIn(int width, int height, Scaling scaling);

// The whole scale sharp enlarges the screen by before smoothing it to the picture's size: the
// smallest one that is at least as large, so that smoothing only ever shrinks and no edge is
// softened over more than one pixel.
int SharpStep(int pictureWidth);

// A window pixel of the sharp picture: screen pixel `first` mixed with `first + 1` by `next`
// 256ths. `next` is 0 for a pixel of one screen pixel alone.
struct Tap {
    int first = 0;
    int next = 0;
    bool operator==(const Tap&) const = default;
};
// One tap for each of the picture's `picture` pixels across `source` screen pixels, as a linear
// filter samples the screen enlarged `step` times.
std::vector<Tap> SharpTaps(int source, int picture, int step);

// The window pixels, counted from the picture's corner, that show anything of the screen's area:
// for sharp those where its edges mix with their neighbours too.
PictureRect AreaInPicture(const ScreenRect& area, int pictureWidth, int pictureHeight,
                          Scaling scaling);
