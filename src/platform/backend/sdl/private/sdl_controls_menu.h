// What the window's controls screen lists and what a key or pad control pressed there does to the
// player's keys and pad, apart from drawing and events so that it can be checked without a window.
#pragma once
#include "platform/backend/sdl/sdl_controls.h"
#include <string>
#include <vector>

// One row for each game key, then the window's own keys, which are shown but stay as they are.
constexpr int WindowKeyRows = 4;
constexpr int ControlsRows = static_cast<int>(GameKeyCount) + WindowKeyRows;

struct ControlsRow {
    std::string action;
    std::string keys; // every key that does it, its own first, apart by commas
    std::string pad;  // the pad controls that give it, in a round and elsewhere
};
ControlsRow RowOf(const InputSettings& settings, int row);
// A row's list cut to the names that `width` holds in the text style set, and how many more there
// are, so that a long list of the player's keys never runs into the next column.
std::string Fitted(const std::string& list, int width);

struct ControlsMenu {
    InputSettings settings;
    int row = 0;
    // The next key or pad control pressed is added to the row's game key (a pad control that has
    // it already is taken off it).
    bool listening = false;
    // Under the list: what the last press did, or what was refused and why.
    std::string message;
};

enum class MenuAnswer {
    Nothing, // only the menu changed, if anything
    Changed, // the settings changed
    Close,
};
// Up and Down choose a row, Enter listens for a key or pad control to add, Delete or Backspace
// removes the row's last key of the player's own, Esc and F1 close; while listening, Esc stops
// listening and any other key is added unless it clashes.
MenuAnswer PressKey(ControlsMenu& menu, SDL_Keycode key);
// While listening, the control gives the row's game key from now on where the game uses it (in
// the menus for Enter, Escape, Backspace and the editor's keys, in a round for the rest), or
// gives nothing there when it gave that game key already; otherwise Up, Down, A and X are the
// arrows, Enter and Delete, and B and Back close.
MenuAnswer PressPad(ControlsMenu& menu, PadControl control);
