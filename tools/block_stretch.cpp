#include "tools/block_stretch.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "display/blocks.h"
#include "display/display_state.h"
#include "display/pages.h"
#include "display/vga_ports.h"
#include "drawing/primitives.h"
#include "panels/coord_window.h"
#include "panels/cursor.h"
#include "panels/menu.h"
#include "panels/panel_state.h"
#include "platform/bus.h"
#include "tools/block_size.h"
#include "tools/floating_block.h"
#include "tools/rubber_band.h"

namespace {

constexpr int32_t Fraction = 65536;  // 16.16 fixed point

// Byte address in the window of pixel (x, y) of the work page; a column
// past 255 runs on into the next line, as the planar addresses do.
int32_t Address(int32_t x, int32_t y) { return Display().PageOffset + y * 64 + (x >> 2); }
bool InWindow(int32_t a) { return a >= 0 && a < 0x10000; }

// Selects the plane of page column x for the writes that follow.
void WritePlane(int32_t x) {
  MapMask(static_cast<uint8_t>(1 << (x & 3)));
}

void Write(int32_t x, int32_t y, uint8_t b) {
  const int32_t a = Address(x, y);
  if (InWindow(a)) pc::WriteWindow(static_cast<uint16_t>(a), b);
}

}  // namespace

void GetRawBlock(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t* dest, uint32_t room) {
  if (dest == nullptr) return;
  const int32_t h = std::abs(y2 - y1) + 1;
  int32_t w = std::abs(x2 - x1) + 1;
  if (static_cast<uint32_t>(w * h) > room) w = static_cast<int32_t>(room / static_cast<uint32_t>(h));
  for (int32_t c = 0; c < w; ++c) {
    const int32_t x = x1 + 1 + c;
    pc::OutW(GraphicsPort, static_cast<uint16_t>(ReadMapIndex | (x & 3) << 8));
    for (int32_t r = 0; r < h; ++r) {
      const int32_t a = Address(x, y1 + r);
      *dest++ = InWindow(a) ? pc::ReadWindow(static_cast<uint16_t>(a)) : 0;
    }
  }
}

void StretchBlock(int16_t dx1, int16_t dy1, int16_t dx2, int16_t dy2, int16_t w, int16_t h,
                  const uint8_t* src) {
  if (src == nullptr || w <= 0 || h <= 0) return;
  if (dx1 == dx2 || dy1 == dy2) return;
  if (dx1 > dx2) std::swap(dx1, dx2);
  if (dy1 > dy2) std::swap(dy1, dy2);
  const int32_t W = dx2 - dx1, H = dy2 - dy1;
  const int32_t xstep = w * Fraction / (W + 1);
  const int32_t ystep = h * Fraction / (H + 1);
  // Column m of the drawn area (1..W) takes source column m * xstep: never
  // past w - 1, since W * xstep < w * 65536.
  for (int32_t m = 1; m <= W; ++m) {
    const int32_t x = dx1 + m;
    const uint8_t* column = src + (m * xstep / Fraction) * h;
    WritePlane(x);
    for (int32_t k = 0; k < H; ++k) Write(x, dy1 + k, column[k * ystep / Fraction]);
  }
}

void StretchBlockLow(int16_t dx1, int16_t dy1, int16_t dx2, int16_t dy2, int16_t w, int16_t h,
                     const uint8_t* src) {
  if (src == nullptr || w <= 0 || h <= 0) return;
  const int32_t W = std::abs(dx2 - dx1) % 254, H = std::abs(dy2 - dy1) % 254;
  if (W == 0 || H == 0) return;
  const int32_t xstep = w * Fraction / W;
  const int32_t ystep = h * Fraction / H;
  // A mirrored axis walks the source backwards from its far end; both walks
  // stay within 0 .. w * 65536 (h * 65536), so every index is inside.
  int32_t x0 = 0, sx = xstep;
  if (dx1 > dx2) {
    x0 = w * Fraction - xstep;
    sx = -xstep;
    std::swap(dx1, dx2);
  }
  int32_t y0 = 0, sy = ystep;
  if (dy1 > dy2) {
    y0 = h * Fraction - ystep;
    sy = -ystep;
    std::swap(dy1, dy2);
  }
  for (int32_t m = 0; m < W; ++m) {
    const int32_t x = dx1 + 1 + m;
    const uint8_t* column = src + ((x0 + m * sx) / Fraction) * h;
    WritePlane(x);
    for (int32_t k = 0; k < H; ++k) {
      const uint8_t b = column[(y0 + k * sy) / Fraction];
      if ((b & 0x0F) != 0) Write(x, dy1 + k, b);
    }
  }
}

void ResizeTool() {
  const BandRect box = RubberBox();
  if (!box.Accepted) return;
  int16_t x1 = box.X1, y1 = box.Y1, x2 = box.X2, y2 = box.Y2;
  CheckBlockSize(x1, y1, x2, y2);
  const int16_t w = static_cast<int16_t>(x2 - x1 + 1);
  const int16_t h = static_cast<int16_t>(y2 - y1 + 1);
  Panels().CoordWindow.Hide();
  Panels().Mouse.Show(false);

  OwnedBlock source(x1, y1, x2, y2);
  uint8_t* raw = reinterpret_cast<uint8_t*>(source.get());
  GetRawBlock(x1, y1, x2, y2, raw, BlockCapacity(source.get()));

  // The captured rectangle stays marked until the anchor is clicked.
  MarkUntilClick(x1, y1, x2, y2);
  if (Panels().Mouse.RightButton) {
    Panels().Mouse.WaitRelease();
    Panels().Mouse.Show(true);
    return;
  }

  // The anchor stays; the corner follows the cursor until a click.
  const int16_t ax = Panels().Mouse.X, ay = Panels().Mouse.Y;
  FloatingBlock floating;
  floating.Begin();
  CopyPage(3, 2);
  Panels().Mouse.WaitRelease();
  Panels().CoordWindow.StartX = ax;
  Panels().CoordWindow.StartY = ay;
  do {
    floating.Pass(/*left_stamps=*/false, [&] {
      int16_t cx = Panels().Mouse.X, cy = Panels().Mouse.Y;
      const auto size = std::pair{static_cast<int16_t>(std::abs(cx - ax)), static_cast<int16_t>(std::abs(cy - ay))};
      int16_t bx = ax, by = ay;
      CheckBlockSize(bx, by, cx, cy);
      floating.Save(ax, ay, cx, cy);
      if (Panels().TransparentCopy)
        StretchBlockLow(ax, ay, cx, cy, w, h, raw);
      else
        StretchBlock(ax, ay, cx, cy, w, h, raw);
      return size;
    });
  } while (!Panels().Mouse.LeftButton && !Panels().Mouse.RightButton);
  floating.End();
  if (Panels().Mouse.RightButton) {
    // The window shown over the copy must not keep a piece of it to put
    // back later.
    Panels().CoordWindow.Hide();
    floating.Restore();
    Panels().CoordWindow.Show();
  }
  Panels().Mouse.WaitRelease();
  Panels().Mouse.Show(true);
}
