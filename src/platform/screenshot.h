// Writes the screen as it looks through the palette to a PNG file.
#pragma once
#include <string>

// Throws RunTimeError when the file cannot be written.
void WriteScreenPng(const std::string& path);
