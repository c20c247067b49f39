// Heap picture buffers.
#include "platform/memory.h"

#include "platform/errors.h"

#include <new>

// Zeroed, so a buffer that was never filled holds an empty picture rather than stray bytes.
PictureBuffer::PictureBuffer(std::size_t size)
    : bytes_(new (std::nothrow) std::uint8_t[size]()), size_(size) {
    if (!bytes_) {
        throw RunTimeError(OutOfMemory, "take memory", "");
    }
}
