// What the screen enlarged into a window or onto the whole screen must show: black around it, and
// each screen pixel where its scaling puts it.
#pragma once
#include "x_session.h"
#include <string>

// Where the picture lies in what is shown.
struct Place {
    int x, y, w, h;
};

// Whole steps are checked as a fit that happens to come out even.
enum class Look { Fit, Sharp };

// What a window or the whole screen shows: its size, and the screen enlarged into `place` as
// `look` draws it. `slack` is how many pixels a renderer's nearest sampling may round a place
// otherwise than our own.
struct ScaledView {
    int width, height;
    Place place;
    Look look;
    int slack = 0;
};

// Why `shown` is not `screen` as the view shows it, with black around it; empty when it is.
std::string ScaledFault(const Picture& shown, const Picture& screen, const ScaledView& view);
