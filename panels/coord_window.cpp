// The coordinates window with its numbers and the 3x loupe.
#include "panels/coord_window.h"

#include <cstdint>

#include "base/strings.h"
#include "display/artwork.h"
#include "display/blocks.h"
#include "display/crtc.h"
#include "display/pages.h"
#include "display/slot_pages.h"
#include "drawing/glyph_text.h"
#include "drawing/primitives.h"
#include "panels/buttons.h"
#include "panels/coord_layout.h"
#include "panels/cursor.h"
#include "platform/bus.h"

TCoordWindow CoordWindow;

namespace {

constexpr int16_t kArtX = ArtCoordWindow.X1, kArtY = ArtCoordWindow.Y1;
constexpr uint16_t kSequencerIndex = 0x3C4, kSequencerData = 0x3C5;
constexpr uint16_t kGraphicsIndex = 0x3CE, kGraphicsData = 0x3CF;

void DrawNumbers(const TCoordWindow& w) {
  auto at = [&](CoordPoint p, const std::string& s) {
    DrawText(static_cast<uint8_t>(w.X + p.X), static_cast<int16_t>(w.Y + p.Y), s);
  };
  at(CoordCursorX, ZeroPad(static_cast<uint16_t>(Mouse.X), 3));
  at(CoordCursorY, ZeroPad(static_cast<uint16_t>(Mouse.Y), 3));
  at(CoordStartX, ZeroPad(static_cast<uint16_t>(w.StartX), 3));
  at(CoordStartY, ZeroPad(static_cast<uint16_t>(w.StartY), 3));
  at(CoordDistX, ZeroPad(static_cast<uint16_t>(w.DistX), 3));
  at(CoordDistY, ZeroPad(static_cast<uint16_t>(w.DistY), 3));
  at(CoordPicture, IntToStr(PictureSlot + 1));
}

// The clipped primitives spare the window while it is shown.
bool UnderWindow(int16_t x, int16_t y) {
  return CoordWindow.Shown &&
         PointInRect(x, y, CoordWindow.X, CoordWindow.Y, static_cast<int16_t>(CoordWindow.X + CoordWidth - 1),
                     static_cast<int16_t>(CoordWindow.Y + CoordHeight - 1));
}

// The cursor's waits refresh the window after every poll.
void RefreshWindow() { CoordWindow.Refresh(); }

[[maybe_unused]] const bool kHooked = (ClipHoleHook = UnderWindow, WaitRefreshHook = RefreshWindow, true);

}  // namespace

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
  const bool visible = Mouse.Visible;
  if (visible) Mouse.Show(false);
  // With the clip on, a window at line 211 saves and draws only down to line
  // 255: its last artwork line is cut off at the bottom edge.
  GetBlock(X, Y, static_cast<int16_t>(X + CoordWidth - 1), static_cast<int16_t>(Y + CoordHeight - 1),
           CoordUnder.Pointer);
  CopyArea(kArtX, kArtY, CoordWidth, CoordHeight, X, Y, 0, WorkPage);
  ClipToPicture(false);
  DrawNumbers(*this);
  DrawLoupe(static_cast<int16_t>(X + CoordLoupe.X), static_cast<int16_t>(Y + CoordLoupe.Y));
  ClipToPicture(true);
  Shown = true;
  if (visible) Mouse.Show(true);
}

void TCoordWindow::Hide() {
  if (!Shown) return;
  const bool visible = Mouse.Visible;
  Mouse.Show(false);
  // Every byte goes back, zero included, so no window artwork stays in a
  // picture that holds pixel value 0.
  PutBlockOpaque(X, Y, CoordUnder.Pointer);
  if (visible) Mouse.Show(true);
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
  if (!Mouse.Moved && !Mouse.ButtonsChanged) return;
  // The window plus a margin of 4 columns to its left and 4 lines below.
  CursorOver = MouseInRect(static_cast<int16_t>(X - 4), Y, static_cast<int16_t>(X + CoordWidth - 1),
                           static_cast<int16_t>(Y + CoordHeight - 1 + 4));
  ClipToPicture(false);
  DrawNumbers(*this);
  // The loupe must not show the cursor itself.
  Mouse.Show(false);
  DrawLoupe(static_cast<int16_t>(X + CoordLoupe.X), static_cast<int16_t>(Y + CoordLoupe.Y));
  Mouse.Show(true);
  ClipToPicture(true);
}

void TCoordWindow::DrawLoupe(int16_t x, int16_t y) {
  const int sx = Mouse.X - 4 < 0 ? 0 : Mouse.X - 4;
  const int sy = Mouse.Y - 4 < 0 ? 0 : Mouse.Y - 4;
  const unsigned group = static_cast<uint16_t>(x) / 4;
  pc::DisableInterrupts();
  // Planes 1..3 of each 4-pixel group take the source pixel; plane 0 and the
  // fourth line of every cell keep the artwork, which draws the grid.
  pc::Out(kSequencerIndex, 0x02);
  pc::Out(kSequencerData, 0x0E);
  pc::Out(kGraphicsIndex, 0x04);
  for (int r = 0; r < 9; ++r) {
    for (int c = 0; c < 9; ++c) {
      // Planar address order: past column 255 the walk goes on with the
      // first pixels of the next line.
      const int p = sx + c;
      const uint32_t src = PageOffset + static_cast<uint32_t>(sy + r) * 64 + static_cast<uint32_t>(p / 4);
      uint8_t v = 0;
      if (src <= 0xFFFF) {  // pixels beyond the window read as 0
        pc::Out(kGraphicsData, static_cast<uint8_t>(p % 4));
        v = pc::ReadWindow(static_cast<uint16_t>(src));
      }
      for (int k = 0; k < 3; ++k) {
        const uint32_t dst = PageOffset + static_cast<uint32_t>(y + 4 * r + k) * 64 + group + c;
        if (y + 4 * r + k >= 0 && dst <= 0xFFFF) pc::WriteWindow(static_cast<uint16_t>(dst), v);
      }
    }
  }
  pc::EnableInterrupts();
}
