// The keyboard buffer.
#include "platform/key_buffer.h"
#include <deque>

static std::deque<std::uint8_t> KeyBuffer;

bool CodeBuffered() {
    return !KeyBuffer.empty();
}

std::uint8_t TakeBufferedCode() {
    const std::uint8_t code = KeyBuffer.front();
    KeyBuffer.pop_front();
    return code;
}

void BufferCode(std::uint8_t code) {
    KeyBuffer.push_back(code);
}

void ClearKeyBuffer() {
    KeyBuffer.clear();
}
