// The coordinates window with its numbers and the 3x loupe.
#include "panels/coord_window.h"

#include <algorithm>
#include <cstdint>

#include "base/strings.h"
#include "display/artwork.h"
#include "display/blocks.h"
#include "display/crtc.h"
#include "display/display_state.h"
#include "display/pages.h"
#include "display/slot_pages.h"
#include "display/vga_ports.h"
#include "drawing/glyph_text.h"
#include "drawing/primitives.h"
#include "panels/buttons.h"
#include "panels/coord_layout.h"
#include "panels/cursor.h"
#include "panels/panel_state.h"
#include "platform/bus.h"


namespace {

constexpr int16_t kArtX = ArtCoordWindow.X1, kArtY = ArtCoordWindow.Y1;

void DrawNumbers(const TCoordWindow& w) {
  auto at = [&](CoordPoint p, const std::string& s) {
    DrawText(static_cast<uint8_t>(w.X + p.X), static_cast<int16_t>(w.Y + p.Y), s);
  };
  at(CoordCursorX, ZeroPad(static_cast<uint16_t>(Panels().Mouse.X), 3));
  at(CoordCursorY, ZeroPad(static_cast<uint16_t>(Panels().Mouse.Y), 3));
  at(CoordStartX, ZeroPad(static_cast<uint16_t>(w.StartX), 3));
  at(CoordStartY, ZeroPad(static_cast<uint16_t>(w.StartY), 3));
  at(CoordDistX, ZeroPad(static_cast<uint16_t>(w.DistX), 3));
  at(CoordDistY, ZeroPad(static_cast<uint16_t>(w.DistY), 3));
  at(CoordPicture, IntToStr(Display().PictureSlot + 1));
}

}  // namespace

bool CoordWindowMeets(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  const TCoordWindow& w = Panels().CoordWindow;
  // The pixels PointInRect finds in the window's place: none on the page
  // while the window's corner lies off it to the left or above.
  if (!w.Shown || w.X < 0 || w.Y < 0) return false;
  const auto right = static_cast<int16_t>(w.X + CoordWidth - 1), bottom = static_cast<int16_t>(w.Y + CoordHeight - 1);
  return std::max(x1, w.X) <= std::min(x2, right) && std::max(y1, w.Y) <= std::min(y2, bottom);
}

void RefreshCoordWindow() { Panels().CoordWindow.Refresh(); }

void TCoordWindow::Init() {
  X = CoordWindowX;
  Y = CoordTopY;
  CursorOver = false;
  Shown = false;
  AllocBlock(kArtX, kArtY, kArtX + CoordWidth - 1, kArtY + CoordHeight - 1, CoordUnder);
  GetBlock(X, Y, static_cast<int16_t>(X + CoordWidth - 1), static_cast<int16_t>(Y + CoordHeight - 1),
           CoordUnder.Pointer);
}

void TCoordWindow::Done() { FreeBlock(CoordUnder); }

void TCoordWindow::ResetMeasure() { StartX = StartY = DistX = DistY = 0; }

void TCoordWindow::Show() {
  if (Shown) return;
  const bool visible = Panels().Mouse.Visible;
  if (visible) Panels().Mouse.Show(false);
  // With the clip on, a window at line 211 saves and draws only down to line
  // 255: its last artwork line is cut off at the bottom edge.
  GetBlock(X, Y, static_cast<int16_t>(X + CoordWidth - 1), static_cast<int16_t>(Y + CoordHeight - 1),
           CoordUnder.Pointer);
  CopyArea(kArtX, kArtY, CoordWidth, CoordHeight, X, Y, 0, Display().WorkPage);
  ClipToPicture(false);
  DrawNumbers(*this);
  DrawLoupe(static_cast<int16_t>(X + CoordLoupe.X), static_cast<int16_t>(Y + CoordLoupe.Y));
  ClipToPicture(true);
  Shown = true;
  if (visible) Panels().Mouse.Show(true);
}

void TCoordWindow::Hide() {
  if (!Shown) return;
  const bool visible = Panels().Mouse.Visible;
  Panels().Mouse.Show(false);
  // Every byte goes back, zero included, so no window artwork stays in a
  // picture that holds pixel value 0.
  PutBlockOpaque(X, Y, CoordUnder.Pointer);
  if (visible) Panels().Mouse.Show(true);
  Shown = false;
}

void TCoordWindow::Jump() {
  WaitRetrace();
  Hide();
  Y = (Y == CoordTopY) ? static_cast<int16_t>(MenuHeight + 212 - 45) : CoordTopY;
  Show();
  CursorOver = false;
}

void TCoordWindow::Refresh() {
  if (!Shown) return;
  if (!Panels().Mouse.Moved && !Panels().Mouse.ButtonsChanged) return;
  // The window plus a margin of 4 columns to its left and 4 lines below.
  CursorOver = MouseInRect(static_cast<int16_t>(X - 4), Y, static_cast<int16_t>(X + CoordWidth - 1),
                           static_cast<int16_t>(Y + CoordHeight - 1 + 4));
  ClipToPicture(false);
  DrawNumbers(*this);
  // The loupe must not show the cursor itself.
  Panels().Mouse.Show(false);
  DrawLoupe(static_cast<int16_t>(X + CoordLoupe.X), static_cast<int16_t>(Y + CoordLoupe.Y));
  Panels().Mouse.Show(true);
  ClipToPicture(true);
}

void TCoordWindow::DrawLoupe(int16_t x, int16_t y) {
  const int sx = Panels().Mouse.X - 4 < 0 ? 0 : Panels().Mouse.X - 4;
  const int sy = Panels().Mouse.Y - 4 < 0 ? 0 : Panels().Mouse.Y - 4;
  const unsigned group = static_cast<uint16_t>(x) / 4;
  pc::DisableInterrupts();
  // Planes 1..3 of each 4-pixel group take the source pixel; plane 0 and the
  // fourth line of every cell keep the artwork, which draws the grid.
  pc::Out(SequencerPort, MapMaskIndex);
  pc::Out(SequencerData, 0x0E);
  pc::Out(GraphicsPort, ReadMapIndex);
  for (int r = 0; r < 9; ++r) {
    for (int c = 0; c < 9; ++c) {
      // Planar address order: past column 255 the walk goes on with the
      // first pixels of the next line.
      const int p = sx + c;
      const uint32_t src = Display().PageOffset + static_cast<uint32_t>(sy + r) * 64 + static_cast<uint32_t>(p / 4);
      uint8_t v = 0;
      if (src <= 0xFFFF) {  // pixels beyond the window read as 0
        pc::Out(GraphicsData, static_cast<uint8_t>(p % 4));
        v = pc::ReadWindow(static_cast<uint16_t>(src));
      }
      for (int k = 0; k < 3; ++k) {
        const uint32_t dst = Display().PageOffset + static_cast<uint32_t>(y + 4 * r + k) * 64 + group + c;
        if (y + 4 * r + k >= 0 && dst <= 0xFFFF) pc::WriteWindow(static_cast<uint16_t>(dst), v);
      }
    }
  }
  pc::EnableInterrupts();
}
