// The code of each game key, the controls' names of them, and the rules of adding keys to them.
#include "platform/game_keys.h"
#include "platform/keyboard.h"

// Two tables indexed by GameKeyId carry the work: one turns a game key into the bytes the game
// reads and back, the other puts its name into the answers. For a key to be added, AnswerToAdding
// first settles a key that already gives this code, then asks ClashOf for a reason to refuse, and
// words the outcome. Nothing here stores a binding; the functions only return values.
const std::array<GameKeyCode, GameKeyCount> GameKeyCodes{{
    {true, ScanLeft},     {true, ScanRight}, {true, ScanDown}, {true, ScanUp}, {true, ScanPgDn},
    {true, ScanCtrlPgUp}, {false, 'p'},      {false, 'q'},     {false, 13},    {false, 27},
    {false, 8},           {false, ' '},      {false, 'a'},     {false, 'z'},   {false, 's'},
    {false, 'x'},         {false, 'd'},      {false, 'c'},     {false, 'n'},   {false, 'm'},
}};

// A new id needs its name at the same position: a list left short still compiles, and its last
// entries would be null pointers.
const std::array<const char*, GameKeyCount> ActionNames{
    "Move left",
    "Move right",
    "Push down",
    "Turn",
    "Drop",
    "Slow down",
    "Pause",
    "Give up",
    "Enter",
    "Escape",
    "Backspace",
    "Next I",
    "Next O",
    "Next T",
    "Next L",
    "Next J",
    "Next S",
    "Next Z",
    "Editor: next level",
    "Editor: lines, speeds",
};

std::vector<std::uint8_t> BufferedCodes(GameKeyId gameKey) {
    const GameKeyCode& given = GameKeyCodes[gameKey];
    return given.extended ? std::vector<std::uint8_t>{0, given.code}
                          : std::vector<std::uint8_t>{given.code};
}

// Length counts in the comparison, so {13} finds KeyEnter while {0, 13} does not.
std::optional<GameKeyId> GameKeyOfCodes(const std::vector<std::uint8_t>& codes) {
    for (std::size_t id = 0; id < GameKeyCount; ++id) {
        if (BufferedCodes(static_cast<GameKeyId>(id)) == codes) {
            return static_cast<GameKeyId>(id);
        }
    }
    return std::nullopt;
}

std::optional<BindingClash> ClashOf(const KeyToAdd& key, GameKeyId gameKey) {
    if (key.machines) {
        return BindingClash{BindingClash::MachineKey, gameKey};
    }
    // The game key's own default key passes this test, so AnswerToAdding has to catch it
    // beforehand.
    if (key.ownerByDefault && *key.ownerByDefault != gameKey) {
        return BindingClash{BindingClash::OwnKey, *key.ownerByDefault};
    }
    // A key already bound to `gameKey` itself clashes too, which keeps duplicates out.
    if (key.boundTo) {
        return BindingClash{BindingClash::Bound, *key.boundTo};
    }
    return std::nullopt;
}

namespace {

std::string Refusal(std::string_view name, const BindingClash& clash, std::string_view machine) {
    const std::string key(name);
    switch (clash.kind) {
    case BindingClash::MachineKey:
        return key + " belongs to " + std::string(machine) + ": not added";
    case BindingClash::OwnKey:
        return key + " is " + ActionNames[clash.owner] + "'s own key: not added";
    case BindingClash::Bound:
        break;
    }
    return key + " is already " + ActionNames[clash.owner] + "'s key: not added";
}

} // namespace

AddAnswer AnswerToAdding(std::string_view name, const KeyToAdd& key, GameKeyId gameKey,
                         std::string_view machine) {
    // An empty ownerByDefault never equals a game key, so an ordinary key goes on to ClashOf.
    if (key.ownerByDefault == gameKey) {
        return {false, std::string(name) + " is already " + ActionNames[gameKey] + "'s own key"};
    }
    if (const std::optional<BindingClash> clash = ClashOf(key, gameKey)) {
        return {false, Refusal(name, *clash, machine)};
    }
    return {true, std::string(name) + " added to " + ActionNames[gameKey]};
}

std::string RemovalLine(const std::optional<std::string>& removedName) {
    return removedName ? *removedName + " removed" : "Only keys of your own can be removed";
}
