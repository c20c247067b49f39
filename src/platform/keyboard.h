// Key codes as the BIOS gives them: a character its code, an extended key 0 and then its scan code.
#pragma once
#include "platform/key_buffer.h"
#include <cstdint>

// Scan codes of the extended keys.
enum ScanCode : std::uint8_t {
    ScanShiftTab = 15,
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
    // The first of F1..F10 with Shift, Ctrl and Alt; Alt+F10 is 104 + 9 = 113.
    ScanShiftF1 = 84,
    ScanCtrlF1 = 94,
    ScanAltF1 = 104,
    ScanAltF10 = 113,
    ScanCtrlLeft = 115,
    ScanCtrlRight = 116,
    ScanCtrlEnd = 117,
    ScanCtrlPgDn = 118,
    ScanCtrlHome = 119,
    ScanCtrlPgUp = 132,
};

// The keys that move, gray or on the keypad, as every keyboard of the backends names them.
enum class NavigationKey : std::uint8_t { Home, Up, PgUp, Left, Right, End, Down, PgDn, Ins, Del };
// The scan code the BIOS gives for the key, or 0 for none: it has codes for a few Ctrl
// navigation keys and for no Alt one. Shift changes nothing.
std::uint8_t NavigationScan(NavigationKey key, bool ctrl, bool alt);
// The scan code of F1..F10 (`number` 1..10), with Alt before Ctrl before Shift.
std::uint8_t FunctionKeyScan(int number, bool shift, bool ctrl, bool alt);

// True while a code waits; never waits for a key and takes nothing (though a backend may hold the
// game still in it, as the window does while it is away).
bool KeyPressed();
// Waits for and takes one code.
std::uint8_t ReadKey();
// Reads codes until none is waiting.
void DiscardWaitingKeys();
// Asks the keyboard once and throws away every code then waiting: one call into the machine
// however many wait, where DiscardWaitingKeys asks again after each code.
void DropWaitingKeys();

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
