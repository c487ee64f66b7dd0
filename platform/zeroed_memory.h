// A block of host memory that starts all zero and is mapped in whole at
// once: the video memory, which the start-up fills to its last byte anyway.
// Taking the pages one fault at a time costs more than the filling itself,
// so where the host can (Linux) the block is asked for with its pages
// already in place; elsewhere it comes from calloc, zero without a pass over
// it.
#pragma once
#include <cstddef>
#include <cstdint>

namespace pc {

class ZeroedMemory {
 public:
  ZeroedMemory() = default;
  explicit ZeroedMemory(size_t size);
  ~ZeroedMemory();
  ZeroedMemory(ZeroedMemory&& other) noexcept;
  ZeroedMemory& operator=(ZeroedMemory&& other) noexcept;
  ZeroedMemory(const ZeroedMemory&) = delete;
  ZeroedMemory& operator=(const ZeroedMemory&) = delete;

  uint8_t* data() { return data_; }
  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }
  uint8_t& operator[](size_t i) { return data_[i]; }
  const uint8_t& operator[](size_t i) const { return data_[i]; }

 private:
  void Release();

  uint8_t* data_ = nullptr;
  size_t size_ = 0;
  bool mapped_ = false;  // from mmap (else from calloc)
};

}  // namespace pc
