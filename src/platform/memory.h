// Heap picture buffers: taken for one operation and given back when they go out of scope.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

class PictureBuffer {
  public:
    PictureBuffer() = default;
    // Takes size bytes from the heap; a failed request is run-time error OutOfMemory.
    explicit PictureBuffer(std::size_t size);
    std::uint8_t* data() { return bytes_.get(); }
    const std::uint8_t* data() const { return bytes_.get(); }
    std::size_t size() const { return size_; }

  private:
    std::unique_ptr<std::uint8_t[]> bytes_;
    std::size_t size_ = 0;
};
