// Key codes as the BIOS gives them, buffered between the backend and the game.
#include "platform/keyboard.h"
#include "platform/replay.h"
#include <array>

// Pushed codes enter the key buffer only if MachineCodeTaken accepts them, and the reading calls
// poll or wait on the machine before taking from it. The scan functions only compute codes. The
// key use is separate state that no push or read consults.
static KeyUse Use = KeyUse::Menus;

namespace {

struct NavigationCodes {
    std::uint8_t scan;
    std::uint8_t ctrlScan; // 0: none
};

// In the order of NavigationKey.
constexpr std::array<NavigationCodes, 10> NavigationTable{{
    {ScanHome, ScanCtrlHome},
    {ScanUp, 0},
    {ScanPgUp, ScanCtrlPgUp},
    {ScanLeft, ScanCtrlLeft},
    {ScanRight, ScanCtrlRight},
    {ScanEnd, ScanCtrlEnd},
    {ScanDown, 0},
    {ScanPgDn, ScanCtrlPgDn},
    {ScanIns, 0},
    {ScanDel, 0},
}};

} // namespace

std::uint8_t NavigationScan(NavigationKey key, bool ctrl, bool alt) {
    const NavigationCodes& codes = NavigationTable[static_cast<std::size_t>(key)];
    return alt ? 0 : ctrl ? codes.ctrlScan : codes.scan;
}

std::uint8_t FunctionKeyScan(int number, bool shift, bool ctrl, bool alt) {
    // Each set of ten runs on from its F1 code, so Ctrl+F3 gives 94 + 3 - 1 = 96.
    const std::uint8_t first = alt ? ScanAltF1 : ctrl ? ScanCtrlF1 : shift ? ScanShiftF1 : ScanF1;
    return static_cast<std::uint8_t>(first + number - 1);
}

KeyUse CurrentKeyUse() {
    return Use;
}

// Nested uses must end in reverse order, because each one puts back only the value it found.
KeysUsedFor::KeysUsedFor(KeyUse use) : before(Use) {
    Use = use;
}

KeysUsedFor::~KeysUsedFor() {
    Use = before;
}

bool KeyPressed() {
    MachinePollKeys();
    return CodeBuffered();
}

std::uint8_t ReadKey() {
    // Checked again after each wait, since taking from an empty buffer is undefined.
    while (!CodeBuffered()) {
        MachineWaitForKey();
    }
    return TakeBufferedCode();
}

void DiscardWaitingKeys() {
    while (KeyPressed()) {
        ReadKey();
    }
}

void DropWaitingKeys() {
    MachinePollKeys();
    ClearKeyBuffer();
}

void PushKeyCode(std::uint8_t code) {
    if (MachineCodeTaken(code)) {
        BufferCode(code);
    }
}

void PushExtendedKey(std::uint8_t scan) {
    PushKeyCode(0);
    PushKeyCode(scan);
}
