// Key codes as the BIOS gives them, buffered between the backend and the game.
#include "platform/keyboard.h"
#include "platform/replay.h"
#include <deque>

// Codes queue first in, first out: pushes append, ReadKey takes from the front, and polling or
// waiting lets the machine layer supply more.
static std::deque<std::uint8_t> KeyBuffer;
static KeyUse Use = KeyUse::Menus;

KeyUse CurrentKeyUse() {
    return Use;
}

KeysUsedFor::KeysUsedFor(KeyUse use) : before(Use) {
    Use = use;
}

KeysUsedFor::~KeysUsedFor() {
    Use = before;
}

bool KeyPressed() {
    MachinePollKeys();
    return !KeyBuffer.empty();
}

bool CodeBuffered() {
    return !KeyBuffer.empty();
}

std::uint8_t ReadKey() {
    while (KeyBuffer.empty()) {
        MachineWaitForKey();
    }
    std::uint8_t code = KeyBuffer.front();
    KeyBuffer.pop_front();
    return code;
}

void DiscardWaitingKeys() {
    while (KeyPressed()) {
        ReadKey();
    }
}

void PushKeyCode(std::uint8_t code) {
    // False during playback, so live keys are dropped; while recording, this call also logs the
    // code.
    if (MachineCodeTaken(code)) {
        KeyBuffer.push_back(code);
    }
}

void PushExtendedKey(std::uint8_t scan) {
    // The up arrow becomes 0, then 72, and takes two ReadKey calls.
    PushKeyCode(0);
    PushKeyCode(scan);
}

void PushRecordedCode(std::uint8_t code) {
    // Bypasses MachineCodeTaken, which refuses every code during playback.
    KeyBuffer.push_back(code);
}

void ClearKeyBuffer() {
    KeyBuffer.clear();
}
