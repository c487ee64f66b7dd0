// Lines of the work page gathered in four plane buffers and written plane by
// plane: one map-mask write per plane and one string move for each run of
// adjacent lines, instead of four of each for every line. The buffers are
// part of the object (64 KB, a page of lines): a load that took them from
// the heap and gave them back each time could make the allocator hand the
// memory back to the system and fault it in again on the next load.
#pragma once
#include <cstdint>

class PlaneLines {
 public:
  // Lines held at most; a further line writes out what is held first.
  static constexpr int kLines = 256;

  PlaneLines() = default;
  PlaneLines(const PlaneLines&) = delete;
  PlaneLines& operator=(const PlaneLines&) = delete;

  // What PutRow(x1, y, x2, pixels) would write, kept until Write. The lines
  // come top down, each below the one before; columns x1..x2 - 1 lie within
  // 0..255 and the line within the window.
  void Put(int16_t x1, int16_t y, int16_t x2, const uint8_t* pixels);
  // Writes the lines held and forgets them. The pages and the card end as
  // PutRow of each line in turn leaves them: the map mask is the plane of
  // the last line's last pixel.
  void Write();

 private:
  struct Line {
    int16_t y, x1, x2;
  };
  uint8_t planes_[4 * kLines * 64];  // plane p: kLines lines of 64 bytes
  Line lines_[kLines];
  int count_ = 0;
  int16_t top_ = 0;  // the line that lines_[0] is
};
