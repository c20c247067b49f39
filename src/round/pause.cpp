// The pause screen: the well hidden while the background drifts from colour to colour.
#include "round/pause.h"
#include "core/colours.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/random.h"
#include "ui/save_under.h"
#include <algorithm>
#include <cstdlib>

struct Colour6 {
    int r, g, b;
};

// When red and green hardly change, blue is pushed away from its old value by the shortfall
// plus a random amount; for a shortfall of 33 or more the random bound wraps and blue lands
// anywhere.
static int ChooseBlue(int changeOfRedAndGreen, int oldBlue) {
    if (changeOfRedAndGreen >= PauseMinChange) {
        return static_cast<int>(Random(64));
    }
    const int k = PauseMinChange - changeOfRedAndGreen;
    const std::uint16_t m = static_cast<std::uint16_t>(64 - 2 * k);
    return (oldBlue + k + static_cast<int>(Random(m))) % 64;
}

// The channel that changes most moves one unit a step, the others in proportion.
static void DriftTo(const Colour6& from, const Colour6& to) {
    const int steps =
        std::max({std::abs(to.r - from.r), std::abs(to.g - from.g), std::abs(to.b - from.b)});
    if (steps == 0) {
        return;
    }
    const double dr = static_cast<double>(to.r - from.r) / steps;
    const double dg = static_cast<double>(to.g - from.g) / steps;
    const double db = static_cast<double>(to.b - from.b) / steps;
    for (int i = 1; i <= steps; ++i) {
        SetRGBPalette(Number(Colour::Black), from.r + static_cast<int>(i * dr),
                      from.g + static_cast<int>(i * dg), from.b + static_cast<int>(i * db));
        Wait(PauseStepDelay);
    }
}

void PauseScreen() {
    SaveUnder(geometry.FieldLeft, 0, geometry.FieldLeft + geometry.FieldWidth,
              geometry.FieldHeight);
    SetFillStyle(SolidFill, Colour::Black);
    FloodFill(geometry.FieldLeft, 0, Colour::DarkGrey);
    Colour6 old = {0, 0, 0};
    Randomize();
    do {
        Colour6 next = {};
        next.r = static_cast<int>(Random(64));
        next.g = static_cast<int>(Random(64));
        next.b = ChooseBlue(std::abs(next.r - old.r) + std::abs(next.g - old.g), old.b);
        DriftTo(old, next);
        old = next;
    } while (!KeyPressed());
    ReadKey();
    SetRGBPalette(Number(Colour::Black), 0, 0, 0);
    RestoreSaveUnder(geometry.FieldLeft, 0);
}
