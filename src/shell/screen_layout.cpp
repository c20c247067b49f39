// The fixed screen furniture: frames, the open well, boxes, the panel colour, captions.
#include "shell/screen_layout.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include "shell/options.h"
#include "shell/tables.h"

// Draws the screen as dark grey outlines first, then floods the areas between them, so the
// outlines must be closed before the panel fill runs. The well's mouth is cut open after that
// fill, and the texts go on last so that no fill covers them. The helpers hand the drawing colour
// and fill style on to one another, which is a second reason to keep their order. The geometry,
// colours and labels must be filled in beforehand.
Box PreviewBox = {};

static void DrawOuterFrame() {
    SetColor(8);
    Rectangle(0, 0, 639, 479);
    Rectangle(3, 3, 636, 476);
    SetFillStyle(SolidFill, 8);
    FloodFill(2, 2, 8);
}

// Relies on the dark grey line and fill set by DrawOuterFrame. With a FieldWidth of 210, half is
// 105 and the inner frame spans x 214 to 426.
static void DrawWellFrame() {
    const int half = FieldWidth / 2;
    Rectangle(317 - half, 0, 323 + half, FieldHeight + 3);
    Rectangle(319 - half, 3, 321 + half, FieldHeight + 1);
    FloodFill(318 - half, 4, 8);
}

static void DrawPreviewFrame() {
    PreviewBox = Box{55, 357, 159, 462};
    SetColor(8);
    Rectangle(52, 354, 162, 465);
    Rectangle(55, 357, 159, 462);
    SetFillStyle(SolidFill, 8);
    FloodFill(53, 355, 8);
}

// A black ellipse over a slightly larger grey one leaves a ring; the grey is the fill style left
// by DrawPreviewFrame.
static void DrawScoreEllipse() {
    FillEllipse(PanelX, PanelY, 69, 21);
    SetFillStyle(SolidFill, 0);
    FillEllipse(PanelX, PanelY, 65, 19);
}

static void DrawRemainingBox() {
    Rectangle(PanelX + 20, PanelY + 25, PanelX + 99, PanelY + 55);
    Rectangle(PanelX + 23, PanelY + 28, PanelX + 96, PanelY + 52);
    SetFillStyle(SolidFill, 8);
    FloodFill(PanelX + 21, PanelY + 26, 8);
}

// Spreads from the top left through everything that is not dark grey: both panels, joined
// under the well.
static void FillPanels() {
    SetRGBPalette(5, PanelRGB[0], PanelRGB[1], PanelRGB[2]);
    SetColor(5);
    SetFillStyle(SolidFill, 5);
    FloodFill(4, 4, 8);
}

// Must follow the panel fill: the black fill of the mouth is bounded by the black well inside.
static void OpenWellMouth() {
    const int half = FieldWidth / 2;
    const int mouthBottom = 4 * CellHeight;
    SetColor(0);
    // This rectangle is 4 pixels wider on each side than the well's frame, so the fill also wipes
    // the frame's upper part; the grey lines below then draw the wider edge and step back in to
    // the inner frame.
    Rectangle(313 - half, 0, 327 + half, mouthBottom);
    SetFillStyle(SolidFill, 0);
    FloodFill(320 - half, 2, 0);
    SetColor(8);
    Line(313 - half, 0, 313 - half, mouthBottom);
    Line(327 + half, 0, 327 + half, mouthBottom);
    Line(313 - half, mouthBottom, 319 - half, mouthBottom);
    Line(327 + half, mouthBottom, 321 + half, mouthBottom);
}

static void DrawCaptions() {
    SetColor(1);
    SetTextStyle(TriplexFont, HorizDir, 4);
    SetTextJustify(CenterText, CenterText);
    OutTextXY(PanelX, PanelY - 50, "P o i n t s");
    OutTextXY((320 - FieldWidth / 2) / 2, PanelY - 50, "T o p T e n");
    SetTextStyle(TriplexFont, HorizDir, 3);
    SetUserCharSize(7, 10, 7, 10);
    OutTextXY(PanelX - 45, PanelY + 35, "Remaining");
    // Puts the scale back to 1:1, since the seven tenths set for the caption above would otherwise
    // stay in force.
    SetUserCharSize(1, 1, 1, 1);
}

static void DrawPointsTable() {
    SetColor(Colors[9]);
    SetTextStyle(TriplexFont, HorizDir, 3);
    const int rows[4] = {180, 250, 320, 390};
    for (int i = 0; i < 4; ++i) {
        OutTextXY(PanelX, rows[i], PointsLabels[i]);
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
    SetColor(0);
    Line(430, 471, 630, 471);
}
