/*
 * Feeds the octant walk into the clipped plot; a zero radius only hides and reshows the cursor.
 */
#include "drawing/ellipse.h"

#include "drawing/primitives.h"

void DrawEllipse(int16_t cx, int16_t cy, int16_t rx, int16_t ry, uint8_t colour, uint8_t mode) {
  ShowCursor(false);
  EllipsePoints(cx, cy, rx, ry,
                [&](int16_t x, int16_t y) { PlotClipped(x, y, colour, mode); });
  ShowCursor(true);
}
