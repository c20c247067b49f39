// The fixed screen furniture: frames, the open well, boxes, the panel colour, captions.
#include "ui/screen_layout.h"
#include "core/colours.h"
#include "core/settings.h"
#include "core/tables.h"
#include "platform/font.h"
#include "platform/graphics.h"

static void DrawOuterFrame() {
    SetColor(Colour::DarkGrey);
    Rectangle(0, 0, 639, 479);
    Rectangle(3, 3, 636, 476);
    SetFillStyle(SolidFill, Colour::DarkGrey);
    // Fills the two-pixel gap between the rectangles; their own dark grey is the border that holds
    // it.
    FloodFill(2, 2, Colour::DarkGrey);
}

// Draws in the colour and fill style that DrawOuterFrame leaves set. The seed is at y 4 because
// the outer frame's line at y 3 already crosses the gap between these two rectangles.
static void DrawWellFrame() {
    const int half = geometry.FieldWidth / 2;
    Rectangle(317 - half, 0, 323 + half, geometry.FieldHeight + 3);
    Rectangle(319 - half, 3, 321 + half, geometry.FieldHeight + 1);
    FloodFill(318 - half, 4, Colour::DarkGrey);
}

static void DrawPreviewFrame() {
    SetColor(Colour::DarkGrey);
    Rectangle(52, 354, 162, 465);
    Rectangle(55, 357, 159, 462);
    SetFillStyle(SolidFill, Colour::DarkGrey);
    FloodFill(53, 355, Colour::DarkGrey);
}

// The first ellipse takes the dark grey fill left by DrawPreviewFrame; the smaller black one
// leaves a rim of it, 4 pixels at the sides and 2 at top and bottom. That rim later keeps the
// panel fill out of the score.
static void DrawScoreEllipse() {
    FillEllipse(geometry.PanelX, geometry.PanelY, 69, 21);
    SetFillStyle(SolidFill, Colour::Black);
    FillEllipse(geometry.PanelX, geometry.PanelY, 65, 19);
}

static void DrawRemainingBox() {
    Rectangle(geometry.PanelX + 20, geometry.PanelY + 25, geometry.PanelX + 99,
              geometry.PanelY + 55);
    Rectangle(geometry.PanelX + 23, geometry.PanelY + 28, geometry.PanelX + 96,
              geometry.PanelY + 52);
    // The score ellipse left the fill black, so dark grey is set again.
    SetFillStyle(SolidFill, Colour::DarkGrey);
    FloodFill(geometry.PanelX + 21, geometry.PanelY + 26, Colour::DarkGrey);
}

// Spreads from the top left through everything that is not dark grey: both panels, joined
// under the well.
static void FillPanels() {
    SetRGBPalette(Number(Colour::Panel), settings.PanelRGB[0], settings.PanelRGB[1],
                  settings.PanelRGB[2]);
    SetColor(Colour::Panel);
    SetFillStyle(SolidFill, Colour::Panel);
    // (4, 4) is the first pixel inside the outer frame. The preview box, score ellipse and
    // remaining box stay black because their dark grey edges are closed by now.
    FloodFill(4, 4, Colour::DarkGrey);
}

// Must follow the panel fill: the black fill of the mouth is bounded by the black well inside.
static void OpenWellMouth() {
    const int half = geometry.FieldWidth / 2;
    const int mouthBottom = MouthRows * settings.CellHeight;
    SetColor(Colour::Black);
    Rectangle(313 - half, 0, 327 + half, mouthBottom);
    SetFillStyle(SolidFill, Colour::Black);
    // The seed lies on the grey bar across the well's top. From there black runs over the frame's
    // sides and the strips of panel colour beside them, down to the black rectangle just drawn.
    FloodFill(320 - half, 2, Colour::Black);
    SetColor(Colour::DarkGrey);
    Line(313 - half, 0, 313 - half, mouthBottom);
    Line(327 + half, 0, 327 + half, mouthBottom);
    // These two join the wider mouth to the well's inner lines at 319 - half and 321 + half.
    // EndBanner's fill is held by dark grey alone, so a gap here would let it out into the panels.
    Line(313 - half, mouthBottom, 319 - half, mouthBottom);
    Line(327 + half, mouthBottom, 321 + half, mouthBottom);
}

static void DrawCaptions() {
    SetColor(Colour::Blue);
    SetTextStyle(TriplexFont, HorizDir, 4);
    SetTextJustify(CenterText, CenterText);
    OutTextXY(geometry.PanelX, geometry.PanelY - 50, "P o i n t s");
    OutTextXY((320 - geometry.FieldWidth / 2) / 2, geometry.PanelY - 50, "T o p T e n");
    SetTextStyle(TriplexFont, HorizDir, 3);
    SetUserCharSize(7, 10, 7, 10);
    OutTextXY(geometry.PanelX - 45, geometry.PanelY + 35, "Remaining");
    // Back to full size, so that the 7/10 scale holds for this one caption.
    SetUserCharSize(1, 1, 1, 1);
}

// Relies on the centring that DrawCaptions leaves set.
static void DrawPointsTable() {
    SetColor(Colors[9]);
    SetTextStyle(TriplexFont, HorizDir, 3);
    const int rows[4] = {180, 250, 320, 390};
    for (int i = 0; i < 4; ++i) {
        OutTextXY(geometry.PanelX, rows[i], PointsLabels[i]);
    }
}

void DrawScreenLayout() {
    DrawOuterFrame();
    DrawWellFrame();
    DrawPreviewFrame();
    DrawScoreEllipse();
    DrawRemainingBox();
    FillPanels();
    OpenWellMouth();
    DrawCaptions();
    DrawPointsTable();
}

void DrawStatisticsBaseLine() {
    SetColor(Colour::Black);
    Line(430, 471, 630, 471);
}
