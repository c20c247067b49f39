// Writes the screen, or a part of it, as it looks through the palette to a PNG file.
#pragma once
#include <string>

// Throws RunTimeError when the file cannot be written.
void WriteScreenPng(const std::string& path);
// The rectangle of width x height pixels at (left, top), each pixel scale x scale.
void WritePicturePng(const std::string& path, int left, int top, int width, int height, int scale);
