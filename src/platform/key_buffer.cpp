// The keyboard buffer.
#include "platform/key_buffer.h"
#include <deque>

// Codes join at the back and leave from the front; the count of codes taken keeps growing and is
// not reset when the buffer is cleared.
static std::deque<std::uint8_t> KeyBuffer;
static std::uint64_t Taken = 0;

bool CodeBuffered() {
    return !KeyBuffer.empty();
}

std::uint8_t TakeBufferedCode() {
    const std::uint8_t code = KeyBuffer.front();
    KeyBuffer.pop_front();
    ++Taken;
    return code;
}

std::uint64_t CodesTaken() {
    return Taken;
}

void BufferCode(std::uint8_t code) {
    KeyBuffer.push_back(code);
}

void ClearKeyBuffer() {
    KeyBuffer.clear();
}
