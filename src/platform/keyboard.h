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

// True while a code waits; never waits and takes nothing.
bool KeyPressed();
// Whether a code is already in the buffer, without asking the keyboard for new ones.
bool CodeBuffered();
// Waits for and takes one code.
std::uint8_t ReadKey();
// Reads codes until none is waiting.
void DiscardWaitingKeys();

// The backends put what the keyboard gives into the buffer, one code at a time.
void PushKeyCode(std::uint8_t code);
void PushExtendedKey(std::uint8_t scan);
void ClearKeyBuffer();
