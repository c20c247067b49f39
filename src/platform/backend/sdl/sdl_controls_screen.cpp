// The window's controls screen, drawn into the game's screen with its own fonts and colours: what
// the screen and palette held, and the drawing state, are kept and given back exactly, so the
// game's picture comes back as it was.
#include "platform/backend/sdl/private/sdl_controls_screen.h"
#include "platform/backend/sdl/private/sdl_controls_menu.h"
#include "platform/backend/sdl/private/sdl_focus.h"
#include "platform/font.h"
#include "platform/graphics.h"
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

namespace {

// Draws the controls screen over the game's picture and passes key and pad presses to the menu.
// Asking for it copies the settings into a fresh menu and makes the game stand still; a later call
// keeps the game's picture and draws. Each press that is not a repeat ends in Answer, which closes
// the screen or redraws it, and hands changed settings on. The state is shared by the whole file,
// and shown is true only while asked is.
constexpr int Black = 0, Blue = 1, LightGrey = 7, LightCyan = 11, LightRed = 12, Yellow = 14,
              White = 15;
constexpr int RowTop = 46;
constexpr int RowHeight = 16;
constexpr int ActionX = 20, KeysX = 200, PadX = 440, ColumnGap = 12;

// Holds the four things Draw overwrites: pixels, palette, drawing state and text state. Whatever
// else Draw comes to change must be kept here too.
struct GameScreen {
    std::uint8_t screen[ScreenHeight][ScreenWidth];
    RGB6 palette[16];
    DrawingState drawing;
    TextState text;
};
GameScreen kept;

// The settings in force; the menu edits its own copy, and Answer brings the changes back here.
InputSettings settings;
ControlsChanged changed = nullptr;
ControlsMenu menu;
// Between asked and shown, presses already act on the menu, but nothing is drawn, as the game's
// picture is not yet kept.
bool asked = false;
bool shown = false;

void KeepGameScreen() {
    std::memcpy(kept.screen, Screen, sizeof Screen);
    std::copy(std::begin(Palette), std::end(Palette), kept.palette);
    kept.drawing = Drawing;
    kept.text = Text;
}

void GiveBackGameScreen() {
    std::memcpy(Screen, kept.screen, sizeof Screen);
    std::copy(std::begin(kept.palette), std::end(kept.palette), Palette);
    Drawing = kept.drawing;
    Text = kept.text;
    // The copy above writes straight into Screen, past the drawing calls, so the whole area is
    // marked changed by hand.
    MarkChanged({0, 0, ScreenWidth, ScreenHeight});
    ScreenChanged = true;
}

void Bar(int top, int bottom, int colour) {
    SetColor(colour);
    for (int y = top; y < bottom; ++y) {
        Line(0, y, ScreenWidth - 1, y);
    }
}

void Say(int x, int y, const std::string& text, int colour) {
    SetColor(colour);
    OutTextXY(x, y, text);
}

void DrawRow(int row) {
    const int top = RowTop + row * RowHeight;
    const bool chosen = row == menu.row;
    Bar(top, top + RowHeight, chosen ? Blue : Black);
    const ControlsRow listed = RowOf(menu.settings, row);
    const int colour = chosen ? Yellow : row < static_cast<int>(GameKeyCount) ? White : LightGrey;
    Say(ActionX, top, listed.action, colour);
    // The keys may take 440 - 200 - 12 = 228 pixels, which keeps a long list clear of the pad
    // column.
    Say(KeysX, top, Fitted(listed.keys, PadX - KeysX - ColumnGap), chosen ? Yellow : LightCyan);
    Say(PadX, top, Fitted(listed.pad, ScreenWidth - PadX - ColumnGap), chosen ? Yellow : LightGrey);
}

void Draw() {
    // The game may have set other colours, and the colour numbers used here count on the standard
    // palette.
    std::copy(std::begin(StandardPalette), std::end(StandardPalette), Palette);
    ClearDevice();
    SetTextJustify(LeftText, TopText);
    SetTextStyle(TriplexFont, HorizDir, 2);
    Say(ActionX, 6, "Controls", Yellow);
    // This font stays set for the rows and the lines below them; DrawRow sets none itself.
    SetTextStyle(SmallFont, HorizDir, 5);
    Say(KeysX, 26, "Keys", LightGrey);
    Say(PadX, 26, "Pad", LightGrey);
    for (int row = 0; row < ControlsRows; ++row) {
        DrawRow(row);
    }
    const int bottom = RowTop + ControlsRows * RowHeight;
    Say(ActionX, bottom + 4, menu.message, menu.listening ? Yellow : LightRed);
    Say(ActionX, bottom + 22,
        "Up, Down: choose   Enter (A): add   Delete (X): remove a key   Esc (B), F1: back",
        LightGrey);
}

void Close() {
    // If the screen closes before it was drawn, kept holds no current picture, and giving it back
    // would spoil the game's.
    if (shown) {
        GiveBackGameScreen();
    }
    asked = false;
    shown = false;
    ControlsScreenShown(false);
}

bool Answer(MenuAnswer answer) {
    if (answer == MenuAnswer::Close) {
        Close();
        return false;
    }
    if (shown) {
        Draw();
    }
    if (answer != MenuAnswer::Changed) {
        return false;
    }
    // Stored before true is returned, as HandleEvent then binds the keys it reads from
    // KeptInputSettings.
    settings = menu.settings;
    if (changed != nullptr) {
        changed(settings);
    }
    return true;
}

} // namespace

void SetControlsChanged(ControlsChanged changed_) {
    changed = changed_;
}

void KeepInputSettings(const InputSettings& settings_) {
    settings = settings_;
}

const InputSettings& KeptInputSettings() {
    return settings;
}

void AskForControlsScreen() {
    asked = true;
    menu = {settings, 0, false, ""};
    ControlsScreenShown(true);
}

bool ControlsScreenAsked() {
    return asked;
}

void ShowControlsScreenIfAsked() {
    // A second call must not keep the screen again: it would save the controls screen in place of
    // the game's picture.
    if (asked && !shown) {
        KeepGameScreen();
        shown = true;
        Draw();
    }
}

// A held key acts once: held while listening, it would go on to choose rows.
bool ControlsScreenKey(const SDL_KeyboardEvent& event) {
    if (event.repeat != 0) {
        return false;
    }
    return Answer(PressKey(menu, event.keysym.sym));
}

// A held direction acts once too, for the same reason.
bool ControlsScreenPad(PadControl control, bool repeated) {
    // The repeat is tested first because PressPad itself changes the menu.
    return !repeated && Answer(PressPad(menu, control));
}
