// The page's controls, by the rules the window's controls screen keeps, in the browser's names of
// its keys.
#include "platform/backend/web/web_controls.h"

namespace {

// The page takes F11 for its full screen before the game could see it.
bool IsPageKey(std::string_view key) {
    return key == "F11";
}

// Only a lone capital is made small: "W" becomes "w", while names such as "Enter" keep their case.
std::string BindingName(std::string_view key) {
    std::string name(key);
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') {
        name[0] = static_cast<char>(name[0] - 'A' + 'a');
    }
    return name;
}

// The browser names the space bar by the blank it types.
std::string Shown(const std::string& name) {
    return name == " " ? "Space" : name;
}

void Join(std::string& text, const std::string& more) {
    text += text.empty() ? more : ", " + more;
}

// Found by searching the keymap backwards from the game key's codes, so the list follows whatever
// WebKeyCodes gives.
std::string OwnKeys(GameKeyId gameKey) {
    std::string keys;
    for (const std::string& name : WebKeysGiving(BufferedCodes(gameKey))) {
        Join(keys, Shown(name));
    }
    return keys;
}

std::string PlayersKeys(const WebBindings& bindings, GameKeyId gameKey) {
    std::string keys;
    for (const WebBinding& binding : bindings) {
        if (binding.gameKey == gameKey) {
            Join(keys, Shown(binding.key));
        }
    }
    return keys;
}

std::optional<GameKeyId> GameKeyNamed(std::string_view name) {
    for (std::size_t id = 0; id < GameKeyCount; ++id) {
        if (name == ActionNames[id]) {
            return static_cast<GameKeyId>(id);
        }
    }
    return std::nullopt;
}

// Why the kept line could not be taken, or nothing when it was.
std::string TakeLine(WebBindings& bindings, std::string_view line) {
    const std::size_t tab = line.find('\t');
    // Refuses a line without a tab, an empty one included, and a line with nothing after its tab.
    if (tab == std::string_view::npos || tab + 1 == line.size()) {
        return "a line is no game key and key";
    }
    const std::optional<GameKeyId> gameKey = GameKeyNamed(line.substr(0, tab));
    if (!gameKey) {
        return "no game key is named \"" + std::string(line.substr(0, tab)) + "\"";
    }
    // AddWebKey answers with a line whether or not it added the key, so growth of the bindings is
    // what tells success; on a refusal its line becomes the reason.
    const std::size_t before = bindings.size();
    const std::string answer = AddWebKey(bindings, *gameKey, line.substr(tab + 1));
    return bindings.size() > before ? "" : answer;
}

} // namespace

std::vector<std::uint8_t> WebGameCodes(const WebBindings& bindings, const WebKeyDown& key,
                                       KeyUse use) {
    // Shift is left out on purpose: Shift+W arrives as "W", which BindingName turns into the bound
    // "w".
    const bool plain = !key.ctrl && !key.alt && !key.meta;
    if (plain && use != KeyUse::Typing) {
        // The player's binding is looked up first; a key without one falls through to its ordinary
        // codes.
        if (const std::optional<GameKeyId> bound = BoundGameKey(bindings, BindingName(key.key))) {
            return BufferedCodes(*bound);
        }
    }
    return WebKeyCodes(key);
}

std::string ControlRows(const WebBindings& bindings) {
    std::string rows;
    // Rows go in the order of the ids, because the page hands a row's number back as the GameKeyId
    // when it adds or removes a key.
    for (std::size_t id = 0; id < GameKeyCount; ++id) {
        const auto gameKey = static_cast<GameKeyId>(id);
        rows += std::string(ActionNames[gameKey]) + '\t' + OwnKeys(gameKey) + '\t' +
                PlayersKeys(bindings, gameKey) + '\n';
    }
    return rows;
}

std::string AddWebKey(WebBindings& bindings, GameKeyId gameKey, std::string_view key) {
    const std::string name = BindingName(key);
    // The rules are given three facts: whether the page keeps the key, which game key its codes
    // without modifiers already belong to, and which one the player has bound it to.
    const KeyToAdd toAdd{IsPageKey(name), GameKeyOfCodes(WebKeyCodes({.key = name})),
                         BoundGameKey(bindings, name)};
    const AddAnswer answer = AnswerToAdding(Shown(name), toAdd, gameKey, "the page");
    if (answer.added) {
        // The browser's name is stored, not the shown one: the space bar stays " ", or a later key
        // down would not match it.
        bindings.push_back({name, gameKey});
    }
    return answer.line;
}

std::string RemoveWebKey(WebBindings& bindings, GameKeyId gameKey) {
    const std::optional<std::string> removed = RemoveLastOf(bindings, gameKey);
    // With no key to remove, the empty optional is passed on, so RemovalLine words that case too.
    return RemovalLine(removed ? std::optional<std::string>(Shown(*removed)) : std::nullopt);
}

std::string KeptBindings(const WebBindings& bindings) {
    std::string kept;
    for (const WebBinding& binding : bindings) {
        // Written with the stored name and not "Space", so that TakeLine reads back the same key.
        kept += std::string(ActionNames[binding.gameKey]) + '\t' + binding.key + '\n';
    }
    return kept;
}

BindingsTaken TakeKeptBindings(std::string_view kept) {
    BindingsTaken taken;
    while (!kept.empty()) {
        const std::size_t end = kept.find('\n');
        // For a last line without a newline, end is npos and substr takes all that is left.
        const std::string why = TakeLine(taken.bindings, kept.substr(0, end));
        if (!why.empty()) {
            // One bad line drops the lines already taken as well. An empty text never gets here
            // and gives no bindings and no problem.
            return {{}, "The keys of your own that this browser kept were dropped (" + why + ")."};
        }
        kept = end == std::string_view::npos ? std::string_view() : kept.substr(end + 1);
    }
    return taken;
}
