// The keys of the player's own that the page's controls panel added, as the game's keys give them.
#pragma once
#include "platform/backend/web/web_keymap.h"
#include <cstdint>
#include <vector>

// The codes the key down gives the game, a key of the player's own its game key's.
std::vector<std::uint8_t> PageKeyCodes(const WebKeyDown& key);
