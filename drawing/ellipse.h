// Outline of an axis-parallel ellipse: an integer circle walk over one
// octant, mirrored eight ways, with the coordinate along the shorter radius
// scaled by a 16.16 ratio of the radii.
#pragma once
#include <cstdint>

// Calls plot(x, y) for every point of the outline, in drawing order, doubled
// points included (on the axes and where the octants meet a pixel comes two
// or four times, which an XOR preview leaves unchanged). A radius of 0
// produces no point. Callers pass radii of 0 or more.
template <class Plot>
void EllipsePoints(int16_t cx, int16_t cy, int16_t rx, int16_t ry, Plot&& plot) {
  if (rx == 0 || ry == 0) return;
  const bool wide = ry < rx;
  const int16_t radius = wide ? rx : ry;
  // One division per ellipse; the walk itself only adds and compares.
  const int32_t step = wide ? (int32_t(ry) * 65536) / rx : (int32_t(rx) * 65536) / ry;
  int32_t m = int32_t(wide ? ry : rx) * 65536;
  int32_t l = 0;
  int32_t err = 0;
  int16_t j = radius;
  int16_t i = 0;
  // (cx + dx, cy + dy) mirrored in both axes, in this order.
  const auto mirrored = [&](int16_t dx, int16_t dy) {
    plot(int16_t(cx + dx), int16_t(cy + dy));
    plot(int16_t(cx + dx), int16_t(cy - dy));
    plot(int16_t(cx - dx), int16_t(cy + dy));
    plot(int16_t(cx - dx), int16_t(cy - dy));
  };
  do {
    // The integer part is the high word: an arithmetic shift rounds down.
    const int16_t a = int16_t(l >> 16);
    const int16_t b = int16_t(m >> 16);
    // The second four of each octant pair start on the upper side.
    if (wide) {
      mirrored(j, a);
      mirrored(i, int16_t(-b));
    } else {
      mirrored(b, i);
      mirrored(a, int16_t(-j));
    }
    err += i;
    ++i;
    l += step;
    if (j < err) {
      err -= j;
      --j;
      m -= step;
    }
  } while (j >= i);
}

// Draws the outline through the clipped plot (points off the page or under
// the shown coordinates window are dropped). Hides the cursor first and
// shows it at the end, like DrawLine.
void DrawEllipse(int16_t cx, int16_t cy, int16_t rx, int16_t ry, uint8_t colour, uint8_t mode);
