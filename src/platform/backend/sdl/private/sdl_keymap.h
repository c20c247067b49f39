// Turns SDL's key-down and text-input events into the key codes of the BIOS.
#pragma once
#include "platform/backend/sdl/sdl_controls.h"
#include "platform/keyboard.h"
#include <SDL_keyboard.h>
#include <cstdint>
#include <string_view>
#include <vector>

// One keyboard buffer entry: a character code, or the scan code of an extended key (read as 0
// and then the scan code).
struct KeyEntry {
    bool extended;
    std::uint8_t code;
    bool operator==(const KeyEntry&) const = default;
};

// The keys without a character (Enter, arrows, function keys, Ctrl+letter) come from key-down
// events; characters come from text input, so Shift, Caps Lock and the keyboard layout are the
// system's. A key-down that gave codes owns its key press: text the system sends for the same
// press is dropped, so a key never arrives twice.
class KeyTranslator {
  public:
    // The player's own keys, which give their game key's code unless text is typed.
    void Bind(std::vector<KeyBinding> keys);
    std::vector<KeyEntry> KeyDown(const SDL_Keysym& key, KeyUse use);
    std::vector<KeyEntry> Text(std::string_view utf8);

  private:
    std::vector<KeyBinding> bindings;
    bool keyDownGaveCodes = false;
};

// The code a game key stands for.
KeyEntry EntryOf(GameKeyId gameKey);
