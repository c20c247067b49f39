// The page's controls: each game key with its keys as the browser names them, keys of the
// player's own added and removed by the window's rules, the codes a key down gives with them, and
// the text the browser keeps them in.
#pragma once
#include "platform/backend/web/web_keymap.h"
#include "platform/game_keys.h"
#include "platform/keyboard.h"
#include <string>
#include <string_view>
#include <vector>

// A key is bound by the browser's name of it (KeyboardEvent.key), a letter small whatever Shift or
// Caps Lock made it, so that W is the same key as w.
using WebBinding = BoundKey<std::string>;
using WebBindings = std::vector<WebBinding>;

// The codes the key down gives the game: a key bound gives its game key's, but not with Ctrl, Alt
// or the system key, nor while a text is typed, where it is what it always was.
std::vector<std::uint8_t> WebGameCodes(const WebBindings& bindings, const WebKeyDown& key,
                                       KeyUse use);

// A line for each game key: its name, a tab, its own keys, a tab, the player's (keys apart by
// commas).
std::string ControlRows(const WebBindings& bindings);

// The key added to the game key where the rules allow it, and the line that says so or why not.
std::string AddWebKey(WebBindings& bindings, GameKeyId gameKey, std::string_view key);
// The player's last key of the game key removed, and the line that says so.
std::string RemoveWebKey(WebBindings& bindings, GameKeyId gameKey);

// The bindings as the browser keeps them: a line of the game key's name, a tab and the key each.
std::string KeptBindings(const WebBindings& bindings);

// What the browser kept, taken by the rules of adding keys. A text that cannot be taken whole
// gives no bindings, and a line that says why.
struct BindingsTaken {
    WebBindings bindings;
    std::string problem;
};
BindingsTaken TakeKeptBindings(std::string_view kept);
