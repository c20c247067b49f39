// The game keys the player may add keys of their own to, as every machine's controls list them:
// the code the game reads for each, its name, and what keeps a key from being added. Each machine
// names its keys in its own way and knows which of them it takes for itself.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// In the order of GameKeyCodes.
enum GameKeyId : std::size_t {
    KeyLeft,
    KeyRight,
    KeyDown,
    KeyRotate,
    KeyDrop,
    KeySlowDown,
    KeyPause,
    KeyQuit,
    KeyEnter,
    KeyEscape,
    KeyBackspace,
    KeyNextI,
    KeyNextO,
    KeyNextT,
    KeyNextL,
    KeyNextJ,
    KeyNextS,
    KeyNextZ,
    KeyLevelNext,
    KeyLevelParams,
    GameKeyCount,
};

// One code the game reads: a character, or an extended key's scan code. A key that gives it does
// whatever the code does wherever the game reads it, so one game key can stand for several actions.
// The keys that give it without any setting are those whose code it is; no key alone gives
// Ctrl+PageUp's.
struct GameKeyCode {
    bool extended;
    std::uint8_t code;
    bool operator==(const GameKeyCode&) const = default;
};
extern const std::array<GameKeyCode, GameKeyCount> GameKeyCodes;

// The bytes the keyboard puts in the game's buffer for the game key: an extended key's 0 first.
std::vector<std::uint8_t> BufferedCodes(GameKeyId gameKey);
// The game key whose code the bytes are, if any is.
std::optional<GameKeyId> GameKeyOfCodes(const std::vector<std::uint8_t>& codes);

// In the order of GameKeyId, as the player calls them.
extern const std::array<const char*, GameKeyCount> ActionNames;

// A key of the player's choice that also gives a game key's code, as the machine knows its keys.
template <class Key> struct BoundKey {
    Key key;
    GameKeyId gameKey;
    bool operator==(const BoundKey&) const = default;
};

// The game key the key is bound to, if it is.
template <class Key>
std::optional<GameKeyId> BoundGameKey(const std::vector<BoundKey<Key>>& bindings,
                                      const std::type_identity_t<Key>& key) {
    for (const BoundKey<Key>& binding : bindings) {
        if (binding.key == key) {
            return binding.gameKey;
        }
    }
    return std::nullopt;
}

// Takes the last key the player bound to the game key away and gives it back; none if the player
// bound none.
template <class Key>
std::optional<Key> RemoveLastOf(std::vector<BoundKey<Key>>& bindings, GameKeyId gameKey) {
    for (auto binding = bindings.rbegin(); binding != bindings.rend(); ++binding) {
        if (binding->gameKey == gameKey) {
            Key key = binding->key;
            bindings.erase(std::next(binding).base());
            return key;
        }
    }
    return std::nullopt;
}

// What the machine knows of a key the player would add to a game key.
struct KeyToAdd {
    bool machines = false;                   // taken by the machine before the game could see it
    std::optional<GameKeyId> ownerByDefault; // the game key it gives without any setting
    std::optional<GameKeyId> boundTo;        // the game key the player bound it to
};

// Why a key may not be bound to a game key: it is the machine's, another game key's own, or bound
// already (to any game key).
struct BindingClash {
    enum Kind { MachineKey, OwnKey, Bound } kind;
    GameKeyId owner; // for OwnKey and Bound
    bool operator==(const BindingClash&) const = default;
};
std::optional<BindingClash> ClashOf(const KeyToAdd& key, GameKeyId gameKey);

// The controls' answer to the key pressed to be added to the game key: whether it is added, and
// the line that says so or why not. `name` is the key's as the machine names it, `machine` the
// machine as the player knows it ("the window").
struct AddAnswer {
    bool added;
    std::string line;
};
AddAnswer AnswerToAdding(std::string_view name, const KeyToAdd& key, GameKeyId gameKey,
                         std::string_view machine);

// The line that says which key of the player's own was removed, or that there was none.
std::string RemovalLine(const std::optional<std::string>& removedName);
