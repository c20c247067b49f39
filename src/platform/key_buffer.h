// The keyboard buffer between the machine and the game: the codes in the order they came, which
// both the keyboard and a replay's playback fill.
#pragma once
#include <cstdint>

// Whether a code is already in the buffer, without asking the keyboard for new ones.
bool CodeBuffered();
// The first code; only while one is buffered.
std::uint8_t TakeBufferedCode();
// How many codes have been taken so far: what the game draws after taking one answers it.
std::uint64_t CodesTaken();
// A code into the buffer as it is: one the machine gave and the recording took, or one a replay
// gives back where the machine gave it when the run was recorded.
void BufferCode(std::uint8_t code);
void ClearKeyBuffer();
