// The chequered fill, as a pass over the flood fill's outcome: the plain
// fill changes exactly the pixels of the region (the fill colour is never
// the region's), and the pixels of the region off the chequer get their
// colour back.
#include "drawing/pattern_fill.h"

#include <vector>

#include "display/blocks.h"
#include "drawing/flood_fill.h"

void PatternFill(int16_t x, int16_t y, uint8_t fill) {
  if (GetPixel(static_cast<uint8_t>(x), static_cast<uint8_t>(y)) == fill) return;
  constexpr int kSide = 256;
  std::vector<uint8_t> before(kSide * kSide), after(kSide * kSide);
  GetPage(before.data());
  FloodFill(x, y, fill);
  GetPage(after.data());
  bool off_chequer = false;
  for (int py = 0; py < kSide; ++py) {
    for (int px = 0; px < kSide; ++px) {
      const int i = py * kSide + px;
      if (after[i] != before[i] && !ChequerTakes(px, py)) {
        after[i] = before[i];
        off_chequer = true;
      }
    }
  }
  if (off_chequer) PutPage(after.data());
}
