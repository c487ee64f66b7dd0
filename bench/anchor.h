// Buffers for the memcpy anchors of the ratio benchmarks. A copy between
// two separate vectors runs many times slower on some machines when source
// and destination land 8 or 16 bytes apart modulo 4096 (the loads are taken
// for aliases of the stores still in flight), and where two vectors land is
// up to the allocator: the anchor would swing by more than ten times from
// run to run. Here both halves come from one allocation aligned to 4 KB,
// the destination half a page further than the end of the source, so the
// distance modulo 4096 is always 2048.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

class AnchorBuffers {
 public:
  explicit AnchorBuffers(size_t bytes, uint8_t fill = 0x5A) : bytes_(bytes) {
    const size_t span = RoundUp(bytes) + kPage / 2 + RoundUp(bytes);
    base_ = static_cast<uint8_t*>(std::aligned_alloc(kPage, RoundUp(span)));
    if (!base_) throw std::bad_alloc();
    std::memset(base_, fill, RoundUp(span));
  }
  ~AnchorBuffers() { std::free(base_); }
  AnchorBuffers(const AnchorBuffers&) = delete;
  AnchorBuffers& operator=(const AnchorBuffers&) = delete;

  const uint8_t* Source() const { return base_; }
  uint8_t* Destination() { return base_ + RoundUp(bytes_) + kPage / 2; }
  size_t Bytes() const { return bytes_; }
  void Copy() { std::memcpy(Destination(), Source(), bytes_); }

 private:
  static constexpr size_t kPage = 4096;
  static size_t RoundUp(size_t n) { return (n + kPage - 1) / kPage * kPage; }

  size_t bytes_;
  uint8_t* base_;
};
