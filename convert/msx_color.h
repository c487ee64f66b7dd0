// MSX colours as Piq+ shows them, and the grid of all 512.
#pragma once
#include <array>
#include <cstdint>

#include "convert/picture.h"

namespace conv {

// A level becomes the 6-bit DAC component level x 9, which the screen shows
// as (c << 2) | (c >> 4): 0, 36, 73, 109, 146, 182, 219, 255. The same rule
// gives Piq+'s screenshots, so a PNG written here matches them byte for byte.
constexpr uint8_t LevelToRgb8(uint8_t level) {
  const unsigned c = (level & 7u) * 9u;
  return static_cast<uint8_t>((c << 2) | (c >> 4));
}
// The level whose shown value lies nearest to an 8-bit component.
uint8_t NearestLevel(uint8_t component);

std::array<uint8_t, 3> ShownRgb(MsxColor c);

// The 512 colours numbered r * 64 + g * 8 + b.
constexpr int kGridColors = 512;
constexpr int GridIndex(MsxColor c) { return c.r * 64 + c.g * 8 + c.b; }
constexpr MsxColor GridColor(int index) {
  return MsxColor{static_cast<uint8_t>((index >> 6) & 7), static_cast<uint8_t>((index >> 3) & 7),
                  static_cast<uint8_t>(index & 7)};
}

// The V9938's palette after reset.
extern const MsxPalette kMsx2Palette;

}  // namespace conv
