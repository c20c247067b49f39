// The PC character set (code page 437) that the game's texts are written in, as Unicode.
#pragma once
#include <string>

// The character a byte shows on the PC's screen; below 0x80 it is ASCII.
char32_t Cp437Character(unsigned char byte);
// The text in UTF-8, each byte as the character it shows.
std::string Cp437ToUtf8(const std::string& text);
