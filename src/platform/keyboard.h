// Key codes as the BIOS gives them: a character its code, an extended key 0 and then its scan code.
#pragma once
#include <cstdint>

// Scan codes of the extended keys the game reads.
enum ScanCode : std::uint8_t {
    ScanF1 = 59,
    ScanF10 = 68,
    ScanHome = 71,
    ScanUp = 72,
    ScanPgUp = 73,
    ScanLeft = 75,
    ScanRight = 77,
    ScanEnd = 79,
    ScanDown = 80,
    ScanPgDn = 81,
    ScanIns = 82,
    ScanDel = 83,
    ScanAltF10 = 113,
    ScanCtrlPgUp = 132,
};

// True while a code waits; never waits for a key and takes nothing (though a backend may hold the
// game still in it, as the window does while it is away).
bool KeyPressed();
// Whether a code is already in the buffer, without asking the keyboard for new ones.
bool CodeBuffered();
// Waits for and takes one code.
std::uint8_t ReadKey();
// Reads codes until none is waiting.
void DiscardWaitingKeys();

// What the game reads keys for. The codes it gets are the same whatever it says; a keyboard
// that offers more than the codes' own keys (keys of the player's choice, a gamepad) gives them
// only where they are meant: never while a text is typed, and the pad's directions as the arrows
// of a menu outside a round.
enum class KeyUse { Menus, Round, Typing };
KeyUse CurrentKeyUse();

// Says what the keys are for while it lives, and gives back the use before it.
class KeysUsedFor {
  public:
    explicit KeysUsedFor(KeyUse use);
    ~KeysUsedFor();
    KeysUsedFor(const KeysUsedFor&) = delete;
    KeysUsedFor& operator=(const KeysUsedFor&) = delete;

  private:
    KeyUse before;
};

// The backends put what the keyboard gives into the buffer, one code at a time.
void PushKeyCode(std::uint8_t code);
void PushExtendedKey(std::uint8_t scan);
// A code a replay gives back, where the machine gave it when the run was recorded.
void PushRecordedCode(std::uint8_t code);
void ClearKeyBuffer();
