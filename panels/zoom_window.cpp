// The zoom window: its record, the modal loop, re-parking, scrolling, the
// pixel painting and the four renderers that work on the planes directly.
#include "panels/zoom_window.h"

#include "base/state.h"
#include "base/strings.h"
#include "display/artwork.h"
#include "display/blocks.h"
#include "display/crtc.h"
#include "display/display_state.h"
#include "display/pages.h"
#include "display/vga_ports.h"
#include "drawing/primitives.h"
#include "panels/buttons.h"
#include "panels/color_edit.h"
#include "panels/color_window.h"
#include "panels/cursor.h"
#include "panels/dialog.h"
#include "panels/panel_state.h"
#include "platform/bus.h"
#include "platform/dos.h"


namespace {

constexpr int16_t kRight = ZoomWidth - 1;    // 103
constexpr int16_t kBottom = ZoomHeight - 1;  // 156
constexpr uint32_t kRepeatDelayMs = 250;     // a held arrow pauses this long after its first step
constexpr int kSlideStep = 8;                // lines a frame while the window slides in
constexpr int kViewSize = 96;              // the view is 96 x 96 pixels
constexpr int kMaxViewW = kViewSize / 2;

constexpr int32_t WindowEnd = 0x10000;

struct Magnification {
  uint8_t Factor, View, Shift;
  void (*Renderer)();
};
constexpr Magnification Magnifications[] = {
    {2, 48, 1, RenderZoom2},
    {4, 24, 2, RenderZoom4},
    {8, 12, 3, RenderZoom8},
    {16, 6, 4, RenderZoom16},
};

const Magnification* MagnificationOf(uint8_t f) {
  for (const Magnification& m : Magnifications)
    if (m.Factor == f) return &m;
  return nullptr;
}


// A byte of the window; nothing is written outside it.
void Store(int32_t address, uint8_t value) {
  if (address >= 0 && address < WindowEnd) pc::WriteWindow(static_cast<uint16_t>(address), value);
}

// Row r of the viewed rectangle, ViewW pixels, read plane by plane: the read
// map steps through the planes and on to the next byte after plane 3.
void ReadRow(const TZoomWindow& z, int r, int columns, uint8_t* row) {
  int32_t address = Display().PageOffset + (z.ViewY + r) * 64 + z.ViewX / 4;
  uint8_t plane = static_cast<uint8_t>(z.ViewX & 3);
  pc::Out(GraphicsPort, ReadMapIndex);
  for (int c = 0; c < columns; ++c) {
    pc::Out(GraphicsPort + 1, plane);
    row[c] = address >= 0 && address < WindowEnd ? pc::ReadWindow(static_cast<uint16_t>(address)) : 0;
    if (++plane == 4) {
      plane = 0;
      ++address;
    }
  }
}

// The address of the view's first byte on the work page: the view starts on
// a byte, as ZoomX is a multiple of 4.
int32_t ViewAddress(const TZoomWindow& z) {
  return Display().PageOffset + (z.ZoomY + ZoomViewY1) * 64 + (z.ZoomX + ZoomViewX1) / 4;
}

// The cells of `factor` pixels that fit into the view: n, or fewer should the
// record hold a size that does not match its factor.
int Cells(uint8_t n, int factor) { return n < kViewSize / factor ? n : kViewSize / factor; }

// The artwork paints the palette row's swatches in bank 0's colours; they
// are turned into the current bank's, the colours a click there picks.
void ShowBankInPaletteRow(int16_t zoom_x, int16_t zoom_y) {
  const int shift = Panels().ColorWindow.PaletteBase - FirstPictureColor;
  if (shift == 0) return;
  for (int16_t y = ZoomPaletteY1; y <= ZoomPaletteY2; ++y) {
    const int16_t line = static_cast<int16_t>(zoom_y + y);
    if (line >= Display().PageLines) break;
    for (int16_t x = ZoomPaletteX1; x <= ZoomPaletteX2; ++x) {
      const int16_t column = static_cast<int16_t>(zoom_x + x);
      const uint8_t v = GetPixel(static_cast<uint8_t>(column), static_cast<uint8_t>(line));
      if (v >= FirstPictureColor && v < FirstPictureColor + 16) PutPixel(column, line, static_cast<uint8_t>(v + shift));
    }
  }
}

}  // namespace

void ZoomTool() { Panels().ZoomWindow.Run(); }

// 2x: a pair of source pixels shares one destination byte, the first in
// planes 0 and 1, the second in planes 2 and 3, on two lines; with the grid
// each is the top-left pixel of its cell alone.
void RenderZoom2() {
  const TZoomWindow& z = Panels().ZoomWindow;
  const int32_t view = ViewAddress(z);
  const int columns = Cells(z.ViewW, 2), rows = Cells(z.ViewH, 2);
  uint8_t row[kMaxViewW];
  for (int r = 0; r < rows; ++r) {
    ReadRow(z, r, columns, row);
    const int32_t line = view + 2 * r * 64;
    for (int p = 0; p < columns / 2; ++p) {
      const uint8_t first = row[2 * p], second = row[2 * p + 1];
      const int32_t a = line + p;
      if (z.Grid) {
        MapMask(0x01);
        Store(a, first);
        MapMask(0x04);
        Store(a, second);
      } else {
        MapMask(0x03);
        Store(a, first);
        Store(a + 64, first);
        MapMask(0x0C);
        Store(a, second);
        Store(a + 64, second);
      }
    }
  }
}

// 4x: one byte per source pixel, all four planes on 4 lines; with the grid
// three planes on 3 lines.
void RenderZoom4() {
  const TZoomWindow& z = Panels().ZoomWindow;
  const int32_t view = ViewAddress(z);
  const int lines = z.Grid ? 3 : 4;
  MapMask(z.Grid ? 0x07 : 0x0F);
  const int columns = Cells(z.ViewW, 4), rows = Cells(z.ViewH, 4);
  uint8_t row[kMaxViewW];
  for (int r = 0; r < rows; ++r) {
    ReadRow(z, r, columns, row);
    for (int c = 0; c < columns; ++c)
      for (int k = 0; k < lines; ++k) Store(view + (4 * r + k) * 64 + c, row[c]);
  }
}

// 8x: two bytes per source pixel on 8 lines; with the grid the second byte
// takes three planes, on 7 lines.
void RenderZoom8() {
  const TZoomWindow& z = Panels().ZoomWindow;
  const int32_t view = ViewAddress(z);
  const int lines = z.Grid ? 7 : 8;
  const int columns = Cells(z.ViewW, 8), rows = Cells(z.ViewH, 8);
  uint8_t row[kMaxViewW];
  for (int r = 0; r < rows; ++r) {
    ReadRow(z, r, columns, row);
    for (int c = 0; c < columns; ++c) {
      const int32_t a = view + 8 * r * 64 + 2 * c;
      MapMask(0x0F);
      for (int k = 0; k < lines; ++k) Store(a + k * 64, row[c]);
      MapMask(z.Grid ? 0x07 : 0x0F);
      for (int k = 0; k < lines; ++k) Store(a + k * 64 + 1, row[c]);
    }
  }
}

// 16x: four bytes per source pixel on 16 lines; with the grid 15 lines, and
// the cell's last column goes back to 66 through plane 3 of the fourth byte.
void RenderZoom16() {
  const TZoomWindow& z = Panels().ZoomWindow;
  const int32_t view = ViewAddress(z);
  const int lines = z.Grid ? 15 : 16;
  const int columns = Cells(z.ViewW, 16), rows = Cells(z.ViewH, 16);
  uint8_t row[kMaxViewW];
  for (int r = 0; r < rows; ++r) {
    ReadRow(z, r, columns, row);
    for (int c = 0; c < columns; ++c) {
      const int32_t a = view + 16 * r * 64 + 4 * c;
      MapMask(0x0F);
      for (int k = 0; k < lines; ++k)
        for (int b = 0; b < 4; ++b) Store(a + k * 64 + b, row[c]);
      if (z.Grid) {
        MapMask(0x08);
        for (int k = 0; k < lines; ++k) Store(a + k * 64 + 3, ColorErase);
      }
    }
  }
}

void TZoomWindow::XorFrame() const {
  DrawFrame(ViewX, ViewY, static_cast<int16_t>(ViewX + ViewW - 1), static_cast<int16_t>(ViewY + ViewH - 1),
            ColorPreview, ModeXor);
}

void TZoomWindow::DrawMark(uint8_t colour) const {
  const int c = Base().CurrentColor - Panels().ColorWindow.PaletteBase;
  if (c < 0 || c > 15) return;  // a colour of another bank has no swatch here
  const int16_t x = static_cast<int16_t>(ZoomX + ZoomMarkX(c));
  DrawFrame(x, static_cast<int16_t>(ZoomY + ZoomMarkY1), static_cast<int16_t>(x + ZoomSwatchWidth),
            static_cast<int16_t>(ZoomY + ZoomMarkY2), colour, ModeSet);
}

void TZoomWindow::FillView() const {
  FillArea(static_cast<int16_t>(ZoomX + ZoomViewX1), static_cast<int16_t>(ZoomY + ZoomViewY1),
           static_cast<int16_t>(ZoomX + ZoomViewX2), static_cast<int16_t>(ZoomY + ZoomViewY2), ColorErase, ModeSet);
}

void TZoomWindow::Render() const {
  if (Renderer) Renderer();
}

void TZoomWindow::Draw(bool animate) {
  Panels().Mouse.Show(false);
  GetBlock(ZoomX, ZoomY, static_cast<int16_t>(ZoomX + kRight), static_cast<int16_t>(ZoomY + kBottom),
           ZoomUnder.Pointer);
  const ArtRect& art = ArtZoomWindow;
  if (animate) {
    // The copy is cut at PageLines: the window rises from the bottom edge.
    for (int i = (Display().PageLines - ZoomY) / kSlideStep; i >= 0; --i) {
      WaitRetrace();
      const int16_t y = static_cast<int16_t>(ZoomY + kSlideStep * i);
      CopyArea(art.X1, art.Y1, art.Width(), art.Height(), ZoomX, y, 0, 2);
      ShowBankInPaletteRow(ZoomX, y);
    }
  } else {
    CopyArea(art.X1, art.Y1, art.Width(), art.Height(), ZoomX, ZoomY, 0, 2);
    ShowBankInPaletteRow(ZoomX, ZoomY);
  }
  DrawMark(ColorPreview);
  Panels().Mouse.Show(true);
}

void TZoomWindow::SetView(int16_t x, int16_t y) {
  Panels().Mouse.Show(false);
  XorFrame();
  ViewX = x;
  ViewY = y;
  Clamp(ViewX, 0, static_cast<int16_t>(256 - ViewW));
  Clamp(ViewY, 0, static_cast<int16_t>(Display().PageLines - ViewH));
  // From the line above the window's first one down, the window keeps to
  // the side the rectangle leaves free. It covers columns ZoomX..ZoomX + 103,
  // so at the left it gives way to a rectangle that starts in column 103.
  if (ViewY + ViewH >= ZoomY) {
    const uint8_t old = ZoomX;
    if (ZoomX + kRight >= ViewX) ZoomX = RightX;
    if (ZoomX - ViewW < ViewX) ZoomX = LeftX;
    if (ZoomX != old) {
      // Every byte goes back: the picture may hold pixel value 0. A highlight
      // frame went with the old place; erased later, it would be drawn into
      // the picture there.
      PutBlockOpaque(old, ZoomY, ZoomUnder.Pointer);
      Panels().HighlightOn = false;
      Draw(false);
      Panels().Mouse.Show(false);
    }
  }
  Render();
  XorFrame();
  Panels().Mouse.Show(true);
}

void TZoomWindow::Scroll(int16_t x, int16_t y) {
  const int16_t d = static_cast<int16_t>(Panels().Mouse.X - ZoomX);
  SetView(x, y);
  if (Panels().Mouse.X - ZoomX != d) {
    // The cursor goes with the window and stays on the same button. It is
    // drawn there at once, snapped as a poll would snap it.
    Panels().Mouse.Show(false);
    Panels().Mouse.RawX = static_cast<int16_t>(ZoomX + d);
    Panels().Mouse.X = static_cast<int16_t>((Panels().Mouse.RawX / (Panels().GridX + 1)) * (Panels().GridX + 1));
  }
  if (Panels().Mouse.ButtonsChanged) pc::dos::Delay(kRepeatDelayMs);
  Panels().Mouse.Show(true);
}

void TZoomWindow::EditPixel(int16_t mx, int16_t my) {
  const int16_t px = static_cast<int16_t>((mx - ZoomX - ZoomViewX1) >> FactorShift);
  const int16_t py = static_cast<int16_t>((my - ZoomY - ZoomViewY1) >> FactorShift);
  Panels().Mouse.Show(false);
  XorFrame();
  PutPixel(static_cast<int16_t>(ViewX + px), static_cast<int16_t>(ViewY + py), Base().CurrentColor);
  // The cell as the renderer paints it.
  const int g = Grid ? 1 : 0;
  const int16_t cx = static_cast<int16_t>(ZoomX + ZoomViewX1 + (px << FactorShift));
  const int16_t cy = static_cast<int16_t>(ZoomY + ZoomViewY1 + (py << FactorShift));
  FillArea(cx, cy, static_cast<int16_t>(cx + Factor - 1 - g), static_cast<int16_t>(cy + Factor - 1 - g), Base().CurrentColor,
           ModeSet);
  XorFrame();
  Panels().Mouse.Show(true);
}

void TZoomWindow::SetFactor(uint8_t f) {
  if (f == Factor) return;
  ApplyFactor(f);
}

void TZoomWindow::ApplyFactor(uint8_t f) {
  const Magnification* m = MagnificationOf(f);
  if (m == nullptr) m = MagnificationOf(4);  // a factor the window has no renderer for
  Panels().Mouse.Show(false);
  XorFrame();
  Factor = m->Factor;
  ViewW = ViewH = m->View;
  FactorShift = m->Shift;
  Renderer = m->Renderer;
  if (Grid) FillView();
  Render();
  XorFrame();
  Panels().Mouse.Show(true);
  // The corner stays, not the centre; the new size is clamped to the page.
  SetView(ViewX, ViewY);
}

void TZoomWindow::ToggleGrid() {
  Grid = Grid ? 0 : 1;
  Panels().Mouse.Show(false);
  XorFrame();
  if (Grid) FillView();
  Render();
  XorFrame();
  Panels().Mouse.Show(true);
  Panels().Mouse.WaitRelease();  // one switch per click
}

void TZoomWindow::PickColor(int16_t mx) {
  Panels().Mouse.Show(false);
  DrawMark(ColorErase);
  int16_t c = static_cast<int16_t>((mx - ZoomX - ZoomPaletteX1) / ZoomSwatchWidth);
  Clamp(c, 0, 15);
  Base().CurrentColor = static_cast<uint8_t>(Panels().ColorWindow.PaletteBase + c);
  DrawMark(ColorPreview);
  Panels().Mouse.Show(true);
}

void TZoomWindow::Open(bool animate) {
  Panels().ColorWindow.Hide();
  ZoomY = ZoomRunY;
  const ArtRect& art = ArtZoomWindow;
  AllocBlock(art.X1, art.Y1, art.X2, art.Y2, ZoomUnder);
  Draw(animate);
  Panels().Mouse.Show(false);
  XorFrame();
  Panels().Mouse.Show(true);
  // The stored factor sets view size, shift and renderer, and renders.
  ApplyFactor(Factor);
}

void TZoomWindow::Close() {
  Panels().Mouse.Show(false);
  XorFrame();
  PutBlockOpaque(ZoomX, ZoomY, ZoomUnder.Pointer);
  FreeBlock(ZoomUnder);
  // A highlight still on (a right click while a button was held) went with
  // the window; no later erase may draw it into the picture.
  Panels().HighlightOn = false;
  Panels().Mouse.Show(true);
  Panels().ColorWindow.Show();
}

void TZoomWindow::Run() {
  Open(true);
  bool follow = false;
  struct Action {
    const TButton& Button;
    void (*Act)(TZoomWindow&);
  };
  const Action actions[] = {
      {ScrollUp, [](TZoomWindow& z) { z.Scroll(z.ViewX, static_cast<int16_t>(z.ViewY - 1)); }},
      {ScrollLeft, [](TZoomWindow& z) { z.Scroll(static_cast<int16_t>(z.ViewX - 1), z.ViewY); }},
      {ScrollRight, [](TZoomWindow& z) { z.Scroll(static_cast<int16_t>(z.ViewX + 1), z.ViewY); }},
      {ScrollDown, [](TZoomWindow& z) { z.Scroll(z.ViewX, static_cast<int16_t>(z.ViewY + 1)); }},
      {Zoom2Button, [](TZoomWindow& z) { z.SetFactor(2); }},
      {Zoom4Button, [](TZoomWindow& z) { z.SetFactor(4); }},
      {Zoom8Button, [](TZoomWindow& z) { z.SetFactor(8); }},
      {Zoom16Button, [](TZoomWindow& z) { z.SetFactor(16); }},
      {GridButton, [](TZoomWindow& z) { z.ToggleGrid(); }},
  };
  auto in_palette = [this] {
    return MouseInRect(static_cast<int16_t>(ZoomX + ZoomPaletteX1), static_cast<int16_t>(ZoomY + ZoomPaletteY1),
                       static_cast<int16_t>(ZoomX + ZoomPaletteX2), static_cast<int16_t>(ZoomY + ZoomPaletteY2));
  };
  do {
    Panels().Mouse.WaitMoveOrPress();  // at once while a button is held
    if (Panels().Mouse.LeftButton) {
      // One of these per pass: after the release that switches follow mode
      // the cursor may stand in the view, which must not take the click too.
      if (!MouseInRect(ZoomX, ZoomY, static_cast<int16_t>(ZoomX + kRight), static_cast<int16_t>(ZoomY + kBottom))) {
        Panels().Mouse.WaitRelease();
        follow = !follow;
      } else if (MouseInRect(static_cast<int16_t>(ZoomX + ZoomViewX1), static_cast<int16_t>(ZoomY + ZoomViewY1),
                             static_cast<int16_t>(ZoomX + ZoomViewX2), static_cast<int16_t>(ZoomY + ZoomViewY2))) {
        EditPixel(Panels().Mouse.X, Panels().Mouse.Y);
      } else if (in_palette()) {
        PickColor(Panels().Mouse.X);
      } else {
        for (const Action& a : actions) {
          if (ButtonHit(ZoomX, ZoomY, a.Button)) {
            a.Act(*this);
            break;
          }
        }
      }
      ButtonRelease();
    }
    if (follow) SetView(Panels().Mouse.X, Panels().Mouse.Y);
    if (Panels().Mouse.RightButton && in_palette()) {
      // The editor opens above the window and closes once the right button
      // is down and up again, so the window stays open.
      const uint8_t index =
          static_cast<uint8_t>((Panels().Mouse.X - ZoomX - ZoomPaletteX1) / ZoomSwatchWidth + Panels().ColorWindow.PaletteBase);
      Panels().ColorEdit.Init(ZoomX, static_cast<int16_t>(ZoomY - ColorEditHeight + 1), index);
      Panels().ColorEdit.Run();
      Panels().ColorEdit.Done();
    }
  } while (!Panels().Mouse.RightButton);
  Close();
}
