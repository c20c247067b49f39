// The window's controls screen (F1): over the game, which stands still under it and gets no key,
// the player's keys and pad controls shown and changed, the game given back as it was.
#pragma once
#include "platform/backend/sdl/sdl_controls.h"
#include <SDL_events.h>

// The keys and pad the screen starts from and changes.
void KeepInputSettings(const InputSettings& settings);
const InputSettings& KeptInputSettings();

// F1: the game stands still from now on, and the screen is drawn where the game draws nothing
// until it closes.
void AskForControlsScreen();
bool ControlsScreenAsked();
// Where the game waits for the machine and will not draw until the screen closes.
void ShowControlsScreenIfAsked();

// A key pressed while the screen is asked for; true when the keys or pad changed, which are then
// KeptInputSettings and have been handed to the player's ControlsChanged.
bool ControlsScreenKey(const SDL_KeyboardEvent& event);
bool ControlsScreenPad(PadControl control, bool repeated);
