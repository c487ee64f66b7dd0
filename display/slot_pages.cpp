// The slot pages' store and the plane-by-plane copies of the window.
#include "display/slot_pages.h"

#include "display/vga_ports.h"
#include "platform/bus.h"


namespace {

constexpr uint32_t WindowBytes = 0x10000;

// Words of each plane that fit both the window from offset and the buffer.
uint32_t FittingWords(uint32_t words, uint16_t offset, uint32_t capacity) {
  const uint32_t window_words = (WindowBytes - offset) / 2;
  const uint32_t buffer_words = capacity < 2 ? 0 : (capacity - 2) / 8;
  if (words > window_words) words = window_words;
  if (words > buffer_words) words = buffer_words;
  return words;
}

}  // namespace

void SavePlanes(uint16_t offset, uint16_t count, ImageBlock* buffer) {
  const uint32_t capacity = BlockCapacity(buffer);
  if (capacity < 2) return;
  auto* bytes = reinterpret_cast<uint8_t*>(buffer);
  const uint32_t n = FittingWords(count / 2u, offset, capacity);
  bytes[0] = static_cast<uint8_t>(n & 0xFF);
  bytes[1] = static_cast<uint8_t>(n >> 8);
  uint8_t* out = bytes + 2;
  for (uint8_t plane = 0; plane < 4; ++plane) {
    pc::OutW(GraphicsPort, static_cast<uint16_t>(0x04 | plane << 8));  // read map select
    for (uint32_t i = 0; i < 2 * n; ++i) *out++ = pc::ReadWindow(static_cast<uint16_t>(offset + i));
  }
}

void RestorePlanes(const ImageBlock* buffer, uint16_t offset) {
  const uint32_t capacity = BlockCapacity(buffer);
  if (capacity < 2) return;
  const auto* bytes = reinterpret_cast<const uint8_t*>(buffer);
  // The count comes from the buffer: it is limited again, so a buffer that
  // holds a larger one never makes the runs read past its end or write past
  // the window's.
  const uint32_t stored = bytes[0] | static_cast<uint32_t>(bytes[1]) << 8;
  const uint32_t n = FittingWords(stored, offset, capacity);
  for (uint32_t plane = 0; plane < 4; ++plane) {
    // The runs lie where SavePlanes put them, each `stored` words long.
    const uint32_t start = 2 + plane * 2 * stored;
    if (start + 2 * n > capacity) break;
    pc::OutW(SequencerPort, static_cast<uint16_t>(0x02 | (1u << plane) << 8));  // map mask
    for (uint32_t i = 0; i < 2 * n; ++i) pc::WriteWindow(static_cast<uint16_t>(offset + i), bytes[start + i]);
  }
}
