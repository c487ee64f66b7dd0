// Pixels, spans, lines, frames and boxes on the work page.
#include "drawing/primitives.h"

#include <cstdlib>
#include <utility>

#include "display/blocks.h"
#include "display/display_state.h"
#include "display/pages.h"
#include "display/vga_ports.h"
#include "drawing/drawing_state.h"
#include "platform/bus.h"

namespace {


}  // namespace


void ShowCursor(bool visible) {
  if (Drawing().ShowCursorHook) Drawing().ShowCursorHook(visible);
}

void Plot(int16_t x, int16_t y, uint8_t colour, uint8_t mode) {
  switch (mode) {
    case ModeSet: PutPixel(x, y, colour); break;
    case ModeXor: XorPixel(x, y, colour); break;
    case ModeAnd: AndPixel(x, y, colour); break;
    default: break;
  }
}

void PlotClipped(int16_t x, int16_t y, uint8_t colour, uint8_t mode) {
  // With the clip lifted (panels, dialogs, the menu strip) nothing is dropped.
  if (!Display().ClipOn) {
    Plot(x, y, colour, mode);
    return;
  }
  if (x < 0 || x > 255 || y < 0 || y > Display().PageLines - 1) return;
  if (Drawing().ClipHoleHook && Drawing().ClipHoleHook(x, y, x, y)) return;
  Plot(x, y, colour, mode);
}

void FillSpan(uint8_t x1, uint8_t y, uint8_t x2, uint8_t colour) {
  const unsigned l = x1 < x2 ? x1 : x2;
  const unsigned r = x1 < x2 ? x2 : x1;
  // y and the columns are 8-bit, so the span always lies on the page.
  const uint16_t row = static_cast<uint16_t>(Display().PageOffset + y * 64);
  const uint8_t left_planes = static_cast<uint8_t>(16 - (1u << (l % 4)));      // planes l mod 4..3
  const uint8_t right_planes = static_cast<uint8_t>((1u << (r % 4 + 1)) - 1);  // planes 0..r mod 4
  pc::Out(SequencerPort, MapMaskIndex);
  if (l / 4 == r / 4) {
    pc::Out(SequencerData, left_planes & right_planes);
    pc::WriteWindow(static_cast<uint16_t>(row + l / 4), colour);
    return;
  }
  pc::Out(SequencerData, left_planes);
  pc::WriteWindow(static_cast<uint16_t>(row + l / 4), colour);
  pc::Out(SequencerData, 0x0F);
  if (r / 4 > l / 4 + 1) pc::FillWindow(static_cast<uint16_t>(row + l / 4 + 1), colour, static_cast<uint16_t>(r / 4 - l / 4 - 1));
  pc::Out(SequencerData, right_planes);
  pc::WriteWindow(static_cast<uint16_t>(row + r / 4), colour);
}

void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, uint8_t mode) {
  ShowCursor(false);
  int dx = std::abs(x2 - x1);
  int dy = std::abs(y2 - y1);
  if (dx == 0 && dy == 0) {
    // A single point goes through the raw plot, so it is drawn even under the
    // coordinates window; callers pass clamped cursor positions here.
    Plot(x1, y1, colour, mode);
    ShowCursor(true);
    return;
  }
  // The starting error comes from the horizontal distance before the axes
  // are exchanged: a steep line starts at half its minor distance and so
  // takes its minor steps late.
  int err = dx >> 1;
  int ax1 = x1, ay1 = y1, ax2 = x2, ay2 = y2;
  const bool steep = dy >= dx;  // the exact diagonal counts as steep
  if (steep) {
    std::swap(dx, dy);
    std::swap(ax1, ay1);
    std::swap(ax2, ay2);
  }
  const int sx = ax1 < ax2 ? 1 : -1;
  const int sy = ay1 < ay2 ? 1 : -1;
  auto plot = [&](int a, int b) {
    if (steep)
      PlotClipped(static_cast<int16_t>(b), static_cast<int16_t>(a), colour, mode);
    else
      PlotClipped(static_cast<int16_t>(a), static_cast<int16_t>(b), colour, mode);
  };
  do {
    plot(ax1, ay1);
    err += dy;
    if (err >= dx) {
      err -= dx;
      ay1 += sy;
    }
    ax1 += sx;
  } while (ax1 != ax2);
  plot(ax2, ay1);
  ShowCursor(true);
}

void HLine(int16_t x1, int16_t y, int16_t x2, uint8_t colour, uint8_t mode) {
  if (x2 < x1) std::swap(x1, x2);
  for (int x = x1; x <= x2; ++x) PlotClipped(static_cast<int16_t>(x), y, colour, mode);
}

void VLine(int16_t x, int16_t y1, int16_t y2, uint8_t colour, uint8_t mode) {
  if (y2 < y1) std::swap(y1, y2);
  for (int y = y1; y <= y2; ++y) PlotClipped(x, static_cast<int16_t>(y), colour, mode);
}

void DrawFrame(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, uint8_t mode) {
  // Every corner is plotted by both edges that meet there, so an XOR frame
  // leaves its corners alone (the rubber-band rectangles have none).
  HLine(x1, y1, x2, colour, mode);
  VLine(x2, y1, y2, colour, mode);
  HLine(x2, y2, x1, colour, mode);
  VLine(x1, y2, y1, colour, mode);
}

void FrameBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, uint8_t mode) {
  ShowCursor(false);
  DrawFrame(x1, y1, x2, y2, colour, mode);
  ShowCursor(true);
}

void FillArea(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, uint8_t mode) {
  // Whole lines of the page set in one colour where the clip has no hole
  // (the start-up's fill of the picture): one run through the card for all
  // planes, the map mask then left as the last pixel, at column 255, leaves
  // it. Only lines that lie in the window and that the clip lets through.
  if (mode == ModeSet && x1 == 0 && x2 == 255 && y1 >= 0 && y1 <= y2 && y2 <= 255) {
    int32_t last = y2;
    if (Display().ClipOn && last > Display().PageLines - 1) last = Display().PageLines - 1;
    const int32_t from = Display().PageOffset + y1 * 64, to = Display().PageOffset + (last + 1) * 64;
    const bool hole = Display().ClipOn && Drawing().ClipHoleHook && last >= y1 &&
                      Drawing().ClipHoleHook(0, y1, 255, static_cast<int16_t>(last));
    if (last >= y1 && to <= 0x10000 && !hole) {
      MapMask(0x0F);
      pc::FillWindow(static_cast<uint16_t>(from), colour, static_cast<uint16_t>(to - from));
      MapMask(0x08);
      return;
    }
  }
  // The lines are not put in order: y1 > y2 draws nothing.
  for (int y = y1; y <= y2; ++y) HLine(x1, static_cast<int16_t>(y), x2, colour, mode);
}

void FillBox(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t colour, uint8_t mode) {
  ShowCursor(false);
  for (int y = y1; y <= y2; ++y) {
    if (mode == ModeSet)
      FillSpan(x1, static_cast<uint8_t>(y), x2, colour);  // does not spare the coordinates window
    else
      HLine(x1, static_cast<int16_t>(y), x2, colour, mode);
  }
  ShowCursor(true);
}
