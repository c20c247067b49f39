// The BIOS codes of the browser's key-down events, as the page's keyboard gives them.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct WebKeyDown {
    std::string_view key; // KeyboardEvent.key: the character typed, or the key's name
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool meta = false;
};

// The codes the key gives the game, none for a key that is not the game's: that one is left to
// the browser (its reload, its copy, its developer tools).
std::vector<std::uint8_t> WebKeyCodes(const WebKeyDown& key);

// The keys, as the browser names them, that alone or with Ctrl give the codes (which are some):
// ArrowUp, Ctrl+PageUp, p. Every key that gives a game key's code is among them.
std::vector<std::string> WebKeysGiving(const std::vector<std::uint8_t>& codes);
