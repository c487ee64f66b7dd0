/*
 * Holds the palette after reset and converts 8-bit components to and from the three-bit levels.
 */
#include "convert/msx_color.h"

#include <cstdlib>

namespace conv {

const MsxPalette kMsx2Palette = {{
    {0, 0, 0}, {0, 0, 0}, {1, 6, 1}, {3, 7, 3}, {1, 1, 7}, {2, 3, 7}, {5, 1, 1}, {2, 6, 7},
    {7, 1, 1}, {7, 3, 3}, {6, 6, 1}, {6, 6, 4}, {1, 4, 1}, {6, 2, 5}, {5, 5, 5}, {7, 7, 7},
}};

// A tie keeps the lower level: 18 lies 18 away from both 0 and 36, so it gives 0.
uint8_t NearestLevel(uint8_t component) {
  uint8_t best = 0;
  for (uint8_t l = 1; l < 8; ++l) {
    if (std::abs(LevelToRgb8(l) - component) < std::abs(LevelToRgb8(best) - component)) best = l;
  }
  return best;
}

std::array<uint8_t, 3> ShownRgb(MsxColor c) { return {LevelToRgb8(c.r), LevelToRgb8(c.g), LevelToRgb8(c.b)}; }

}  // namespace conv
