// Opaque restore of the picture under a panel.
#include "panels/dialog.h"

#include "display/pages.h"

void PutBlockOpaque(int16_t x, int16_t y, const ImageBlock* block) {
  if (!block) return;
  const uint8_t* p = block->Pixels();
  for (int c = 0; c < block->Width; ++c) {
    const int px = x + c;
    for (int r = 0; r < block->Height; ++r) {
      const int py = y + r;
      if (px >= 0 && px <= 255 && py >= 0 && py < PageLines)
        PutPixel(static_cast<int16_t>(px), static_cast<int16_t>(py), p[c * block->Height + r]);
    }
  }
}
