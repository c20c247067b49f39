// The inputs of a .qrp file packed into a zlib stream and unpacked again. The native programs
// pack with zlib itself; the web page, which has no zlib, with the browser's own: their bytes
// may differ, and each reads the other's.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

std::string PackInputs(const std::string& inputs);
// The stream unpacked, as far as `length` and no further, taking no more memory than it really
// unpacks to. Throws ReplayError where it is not one whole zlib stream of exactly `length` bytes
// with nothing after it.
std::string UnpackInputs(std::string_view packed, std::uint32_t length);
