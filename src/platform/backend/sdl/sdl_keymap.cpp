// The BIOS codes of SDL key-down and text-input events.
#include "platform/backend/sdl/private/sdl_keymap.h"
#include "platform/keyboard.h"
#include <array>
#include <utility>

namespace {

// The two keys of each navigation key.
struct NavigationScancodes {
    SDL_Scancode gray;
    SDL_Scancode keypad;
    NavigationKey key;
};

constexpr std::array<NavigationScancodes, 10> NavigationKeys{{
    {SDL_SCANCODE_HOME, SDL_SCANCODE_KP_7, NavigationKey::Home},
    {SDL_SCANCODE_UP, SDL_SCANCODE_KP_8, NavigationKey::Up},
    {SDL_SCANCODE_PAGEUP, SDL_SCANCODE_KP_9, NavigationKey::PgUp},
    {SDL_SCANCODE_LEFT, SDL_SCANCODE_KP_4, NavigationKey::Left},
    {SDL_SCANCODE_RIGHT, SDL_SCANCODE_KP_6, NavigationKey::Right},
    {SDL_SCANCODE_END, SDL_SCANCODE_KP_1, NavigationKey::End},
    {SDL_SCANCODE_DOWN, SDL_SCANCODE_KP_2, NavigationKey::Down},
    {SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_KP_3, NavigationKey::PgDn},
    {SDL_SCANCODE_INSERT, SDL_SCANCODE_KP_0, NavigationKey::Ins},
    {SDL_SCANCODE_DELETE, SDL_SCANCODE_KP_PERIOD, NavigationKey::Del},
}};

std::vector<KeyEntry> Character(std::uint8_t code) {
    return {{false, code}};
}
std::vector<KeyEntry> Extended(std::uint8_t scan) {
    return {{true, scan}};
}

// None for scan code 0, a key the BIOS has no code of.
std::vector<KeyEntry> ExtendedIfAny(std::uint8_t scan) {
    return scan != 0 ? Extended(scan) : std::vector<KeyEntry>{};
}

std::vector<KeyEntry> MapKeyDown(const SDL_Keysym& key) {
    const bool shift = (key.mod & KMOD_SHIFT) != 0;
    const bool ctrl = (key.mod & KMOD_CTRL) != 0;
    const bool alt = (key.mod & KMOD_ALT) != 0;
    // A keypad key is a digit, which text input gives, with Num Lock on and Shift up. Shift
    // makes it the navigation key whatever Num Lock says, as X does; a system that sends a digit
    // for it anyway has that text dropped as a repeat of the key-down.
    const bool keypadNavigates = (key.mod & KMOD_NUM) == 0 || shift;

    for (const NavigationScancodes& navigation : NavigationKeys) {
        if (key.scancode == navigation.gray ||
            (key.scancode == navigation.keypad && keypadNavigates)) {
            return ExtendedIfAny(NavigationScan(navigation.key, ctrl, alt));
        }
    }
    if (key.sym >= SDLK_F1 && key.sym <= SDLK_F10) {
        return Extended(FunctionKeyScan(key.sym - SDLK_F1 + 1, shift, ctrl, alt));
    }
    if (ctrl && !alt && key.sym >= SDLK_a && key.sym <= SDLK_z) {
        return Character(static_cast<std::uint8_t>(key.sym - SDLK_a + 1));
    }
    switch (key.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Character(13);
    case SDLK_ESCAPE:
        return Character(27);
    case SDLK_BACKSPACE:
        return Character(8);
    case SDLK_TAB:
        return shift ? Extended(ScanShiftTab) : Character(9);
    case SDLK_SPACE:
        // The BIOS gives Ctrl+Space as a space, but the system sends no text for it.
        return ctrl ? Character(' ') : std::vector<KeyEntry>{};
    default:
        return {};
    }
}

bool IsContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

bool IsTypable(unsigned point) {
    return (point >= 32 && point <= 126) || (point >= 160 && point <= 255);
}

std::vector<KeyEntry> TextEntries(std::string_view utf8) {
    std::vector<KeyEntry> entries;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char byte = static_cast<unsigned char>(utf8[i]);
        unsigned point = byte;
        if (byte >= 0x80) {
            // Latin-1 is the two-byte forms led by C2 and C3; every byte of a longer or broken
            // character is dropped on its own.
            const bool latin1 = (byte == 0xC2 || byte == 0xC3) && i + 1 < utf8.size() &&
                                IsContinuation(utf8[i + 1]);
            point = latin1 ? ((byte & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3Fu)
                           : 0;
        }
        if (IsTypable(point)) {
            entries.push_back({false, static_cast<std::uint8_t>(point)});
        }
    }
    return entries;
}

} // namespace

KeyEntry EntryOf(GameKeyId gameKey) {
    return {GameKeyCodes[gameKey].extended, GameKeyCodes[gameKey].code};
}

void KeyTranslator::Bind(std::vector<KeyBinding> keys) {
    bindings = std::move(keys);
}

std::vector<KeyEntry> KeyTranslator::KeyDown(const SDL_Keysym& key, KeyUse use) {
    const bool modified = (key.mod & (KMOD_CTRL | KMOD_ALT)) != 0;
    const std::optional<GameKeyId> bound =
        use == KeyUse::Typing || modified ? std::nullopt : BoundGameKey(bindings, key.sym);
    std::vector<KeyEntry> entries =
        bound ? std::vector<KeyEntry>{EntryOf(*bound)} : MapKeyDown(key);
    keyDownGaveCodes = !entries.empty();
    return entries;
}

std::vector<KeyEntry> KeyTranslator::Text(std::string_view utf8) {
    if (std::exchange(keyDownGaveCodes, false)) {
        return {};
    }
    return TextEntries(utf8);
}
