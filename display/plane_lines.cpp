#include "display/plane_lines.h"

#include "display/display_state.h"
#include "display/vga_ports.h"
#include "platform/bus.h"

namespace {

constexpr int32_t kPlaneBytes = PlaneLines::kLines * 64;

}  // namespace

void PlaneLines::Put(int16_t x1, int16_t y, int16_t x2, const uint8_t* pixels) {
  if (x1 >= x2) return;
  if (count_ == kLines || (count_ > 0 && y - top_ >= kLines)) Write();
  if (count_ == 0) top_ = y;
  lines_[count_++] = Line{y, x1, x2};
  uint8_t* const line = planes_ + (y - top_) * 64;
  uint8_t* const p0 = line;
  uint8_t* const p1 = line + kPlaneBytes;
  uint8_t* const p2 = line + 2 * kPlaneBytes;
  uint8_t* const p3 = line + 3 * kPlaneBytes;
  // Whole groups of four pixels (one byte of each plane) in one loop, the
  // pixels of a part group at either end one by one.
  int x = x1;
  for (; x < x2 && (x & 3) != 0; ++x) line[(x & 3) * kPlaneBytes + (x >> 2)] = pixels[x - x1];
  const int groups = (x2 - x) >> 2;
  const uint8_t* from = pixels + (x - x1);
  const int at = x >> 2;
  for (int i = 0; i < groups; ++i) {
    p0[at + i] = from[4 * i];
    p1[at + i] = from[4 * i + 1];
    p2[at + i] = from[4 * i + 2];
    p3[at + i] = from[4 * i + 3];
  }
  for (x += 4 * groups; x < x2; ++x) line[(x & 3) * kPlaneBytes + (x >> 2)] = pixels[x - x1];
}

void PlaneLines::Write() {
  if (count_ == 0) return;
  // The plane of the last pixel goes last, so its map mask is the one left.
  const int last_plane = (lines_[count_ - 1].x2 - 1) & 3;
  for (int k = 1; k <= 4; ++k) {
    const int plane = (last_plane + k) & 3;
    const uint8_t* bytes = planes_ + plane * kPlaneBytes;
    bool masked = false;
    // A run of plane bytes, from line offset `from` (lines since top_ times
    // 64, plus the byte) for `length` bytes; a line whose part starts where
    // the run ends carries it on.
    int32_t from = 0, length = 0;
    auto flush = [&] {
      if (length == 0) return;
      if (!masked) MapMask(static_cast<uint8_t>(1 << plane));
      masked = true;
      pc::WriteWindowRun(static_cast<uint16_t>(Display().PageOffset + top_ * 64 + from), bytes + from,
                         static_cast<uint16_t>(length));
      length = 0;
    };
    for (int i = 0; i < count_; ++i) {
      const Line& l = lines_[i];
      const int first = l.x1 + ((plane - l.x1) & 3);  // the line's first column in this plane
      if (first >= l.x2) continue;
      const int32_t at = (l.y - top_) * 64 + (first >> 2);
      const int32_t n = (l.x2 - 1 - first) / 4 + 1;
      if (length > 0 && from + length != at) flush();
      if (length == 0) from = at;
      length += n;
    }
    flush();
  }
  count_ = 0;
}
