// Turns SDL's key-down and text-input events into the key codes of the BIOS.
#pragma once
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
    std::vector<KeyEntry> KeyDown(const SDL_Keysym& key);
    std::vector<KeyEntry> Text(std::string_view utf8);

  private:
    bool keyDownGaveCodes = false;
};
