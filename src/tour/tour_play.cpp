// Playing a tour level by level, and its result banners.
#include "tour/tour_play.h"
#include "core/colours.h"
#include "core/game_clock.h"
#include "core/settings.h"
#include "core/tables.h"
#include "platform/clock.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "playfield/cell_drawing.h"
#include "round/round_loop.h"
#include "tour/tour_file.h"
#include <string>

void PlayTour(const ScoringRules& rules) {
    tour.TourLevel = 0;
    do {
        ++tour.TourLevel;
        LoadLevel(tour.TourFileName, tour.TourLevel);
        RedrawSettled();
        RunRound(tour.LevelRallenty[Number(rules.difficulty)], tour.LevelGoal, rules);
        ClearWell();
    } while (tour.LastLevel != 1 && !game.RoundFailed);
    DiscardWaitingKeys();
    if (game.RoundFailed) {
        LoseBanner();
    } else {
        WinBanner();
    }
}

namespace {

constexpr int BannerX = 320;

// A text moves by being drawn again in black where it was, then in its colour where it goes.
void MoveText(const std::string& text, int colour, int fromY, int toY) {
    SetColor(Colour::Black);
    OutTextXY(BannerX, fromY, text);
    SetColor(colour);
    OutTextXY(BannerX, toY, text);
}

// Slides the text in steps of `step` pixels toward the middle row until it rests one step from
// it, on the side it came from; a key stops it where it is. Returns whether a key came.
bool SlideText(const std::string& text, int middle, int side, int steps, int step) {
    SetColor(Colour::LightRed);
    OutTextXY(BannerX, middle + side * steps * step, text);
    do {
        Wait(25);
        --steps;
        MoveText(text, 12, middle + side * (steps + 1) * step, middle + side * steps * step);
    } while (steps > 1 && !KeyPressed());
    return KeyPressed();
}

// Grows the text in place from size 1 up to `largest`; a key stops it. Returns whether a key
// came.
bool GrowText(const std::string& text, int y, int largest) {
    int size = 1;
    SetTextStyle(SmallFont, HorizDir, 1);
    OutTextXY(BannerX, y, text);
    do {
        Wait(50);
        ++size;
        SetColor(Colour::Black);
        SetTextStyle(SmallFont, HorizDir, size - 1);
        OutTextXY(BannerX, y, text);
        SetColor(Colour::LightCyan);
        SetTextStyle(SmallFont, HorizDir, size);
        OutTextXY(BannerX, y, text);
    } while (size < largest && !KeyPressed());
    return KeyPressed();
}

// The end of either banner: up to 1000 waiting keys go, then the well's inside turns black.
void EndBanner() {
    for (int i = 0; i < 1000; ++i) {
        if (KeyPressed()) {
            ReadKey();
        }
    }
    SetFillStyle(SolidFill, Colour::Black);
    FloodFill(BannerX, 0, Colour::DarkGrey);
}

} // namespace

void LoseBanner() {
    SetTextStyle(SmallFont, HorizDir, settings.CellWidth / 3 + 1);
    const int h = TextHeight("  L O S E");
    const int m = geometry.FieldHeight / 2;
    const int d = h / 2;
    if (!SlideText("Y O U  ", m, -1, 2 * (m / h), d)) {
        // The second text starts as low as the well's bottom edge, so its first steps paint
        // over the frame and the panel under it and erase them in black. What lies below the
        // well is put back once the text has risen; through a cut frame the closing fill would
        // black out the whole screen.
        PictureBuffer below(
            ImageSize(0, geometry.FieldHeight + 1, ScreenWidth - 1, ScreenHeight - 1));
        GetImage(0, geometry.FieldHeight + 1, ScreenWidth - 1, ScreenHeight - 1, below);
        SlideText("  L O S E", m, 1, 2 * ((geometry.FieldHeight - m) / h), d);
        PutImage(0, geometry.FieldHeight + 1, below);
        WaitKeyOrTime(LoseWait);
    }
    EndBanner();
}

void WinBanner() {
    SetTextStyle(SmallFont, HorizDir, settings.CellWidth / 2);
    const int h = TextHeight("W I N");
    const int y1 = geometry.FieldHeight / 2 - h / 2;
    const int y2 = y1 + h;
    SetColor(Colour::LightCyan);
    if (!GrowText("Y O U", y1, settings.CellWidth / 2)) {
        GrowText("W I N", y2, settings.CellWidth / 2);
        WaitKeyOrTime(WinWait);
    }
    EndBanner();
}
