// The colour window: list panel with handle and swatches, bank panel, the
// drag that composes on page 3, and the way into the colour editor.
#include "panels/color_window.h"

#include "base/state.h"
#include "display/artwork.h"
#include "display/blocks.h"
#include "display/crtc.h"
#include "display/pages.h"
#include "drawing/primitives.h"
#include "panels/color_edit.h"
#include "panels/color_window_layout.h"
#include "panels/coord_window.h"
#include "panels/cursor.h"
#include "panels/panel_state.h"


namespace {

constexpr int16_t kListRight = ColorListWidth - 1;    // 17
constexpr int16_t kListBottom = ColorListHeight - 1;  // 136
constexpr int16_t kBankRight = BankPanelWidth - 1;    // 9
constexpr int16_t kBankBottom = BankPanelHeight - 1;  // 66

int BankOf(uint16_t base) { return (base & 0x70) >> 4; }

void FrameArt(const ArtRect& r, uint8_t colour) { DrawFrame(r.X1, r.Y1, r.X2, r.Y2, colour, ModeSet); }

// A block holding the artwork rectangle r of page 0; the caller has made
// page 0 the work page.
void CutArt(const ArtRect& r, BlockHandle& handle) {
  AllocBlock(r.X1, r.Y1, r.X2, r.Y2, handle);
  GetBlock(r.X1, r.Y1, r.X2, r.Y2, handle.Pointer);
}

}  // namespace

void TColorWindow::PlaceBank() {
  BankX = static_cast<int16_t>(PanelX + BankOverlap);
  if (PanelX + BankOverlap + BankPanelWidth - 1 >= 256) BankX = static_cast<int16_t>(PanelX - BankLeftOffset);
  BankY = static_cast<int16_t>(PanelY + BankDY);
}

void TColorWindow::Init() {
  AllocBlock(0, 0, kListRight, kListBottom, PanelUnder);
  AllocBlock(0, 0, kBankRight, kBankBottom, BankUnder);
  Shown = false;
  // The artwork draws every bank mark in the off colour; the current one is
  // marked here, on page 0.
  FrameArt(ArtBankMark(BankOf(PaletteBase)), BankMarkOn);
}

void TColorWindow::Done() {
  FreeBlock(PanelUnder);
  FreeBlock(BankUnder);
}

void TColorWindow::Show() {
  const bool visible = Panels().Mouse.Visible;
  const bool coord = Panels().CoordWindow.Shown;
  if (visible) Panels().Mouse.Show(false);
  if (coord) Panels().CoordWindow.Hide();
  PlaceBank();
  GetBlock(PanelX, PanelY, static_cast<int16_t>(PanelX + kListRight), static_cast<int16_t>(PanelY + kListBottom),
           PanelUnder.Pointer);
  GetBlock(BankX, BankY, static_cast<int16_t>(BankX + kBankRight), static_cast<int16_t>(BankY + kBankBottom),
           BankUnder.Pointer);
  BlockHandle list, bank;
  SelectPage(0);
  CutArt(ArtColorList, list);
  CutArt(ArtBankPanel, bank);
  SelectPage(2);
  PutBlock(PanelX, PanelY, list.Pointer);
  PutBlock(BankX, BankY, bank.Pointer);
  FreeBlock(list);
  FreeBlock(bank);
  MarkerY = static_cast<int16_t>(PanelY + ColorSwatchHeight * (Base().CurrentColor - PaletteBase + 1));
  DrawFrame(static_cast<int16_t>(PanelX + ColorMarkDX1), MarkerY, static_cast<int16_t>(PanelX + ColorMarkDX2),
            static_cast<int16_t>(MarkerY + ColorMarkHeight - 1), ColorMarkOn, ModeSet);
  if (Base().MenuState == 0 && coord) Panels().CoordWindow.Show();
  if (visible) Panels().Mouse.Show(true);
  Shown = true;
}

void TColorWindow::Hide() {
  const bool visible = Panels().Mouse.Visible;
  const bool coord = Panels().CoordWindow.Shown;
  if (coord) Panels().CoordWindow.Hide();
  if (visible) Panels().Mouse.Show(false);
  // Every byte goes back, zero included: a PCX picture may hold pixel value
  // 0, which a transparent put would skip, leaving panel artwork in it.
  PutBlockOpaque(PanelX, PanelY, PanelUnder.Pointer);
  PutBlockOpaque(BankX, BankY, BankUnder.Pointer);
  if (visible) Panels().Mouse.Show(true);
  if (Base().MenuState == 0 && coord) Panels().CoordWindow.Show();
  Shown = false;
}

void TColorWindow::PickColor() {
  const int16_t d = static_cast<int16_t>(Panels().Mouse.Y - PanelY - ColorHandleHeight);
  if (d < 0) {
    Drag();
    return;
  }
  // No wait for the release: while the button is held every pass of the main
  // loop lands here, and the swatch already marked must cost nothing.
  MarkSwatch(static_cast<int16_t>(d / ColorSwatchHeight));
}

void TColorWindow::MarkSwatch(int16_t i) {
  if (i == Base().CurrentColor - PaletteBase) return;
  Panels().Mouse.Show(false);
  const int16_t x1 = static_cast<int16_t>(PanelX + ColorMarkDX1), x2 = static_cast<int16_t>(PanelX + ColorMarkDX2);
  DrawFrame(x1, MarkerY, x2, static_cast<int16_t>(MarkerY + ColorMarkHeight - 1), ColorMarkOff, ModeSet);
  Base().CurrentColor = static_cast<uint8_t>(PaletteBase + i);
  MarkerY = static_cast<int16_t>(PanelY + ColorSwatchHeight * (i + 1));
  DrawFrame(x1, MarkerY, x2, static_cast<int16_t>(MarkerY + ColorMarkHeight - 1), ColorMarkOn, ModeSet);
  Panels().Mouse.Show(true);
}

void TColorWindow::Drag() {
  Panels().Mouse.Show(false);
  const bool coord = Panels().CoordWindow.Shown;
  if (Base().MenuState == 0 && coord) Panels().CoordWindow.Hide();
  BlockHandle list, bank;  // the clean artwork: no mark while the window moves
  SelectPage(0);
  CutArt(ArtColorList, list);
  CutArt(ArtBankPanel, bank);
  CopyPage(2, 3);
  const int16_t m = static_cast<int16_t>(ColorSwatchHeight * (Base().CurrentColor - PaletteBase + 1));
  SelectPage(3);
  do {
    const int16_t old_x = PanelX, old_y = PanelY, old_bank_x = BankX;
    PanelX = Panels().Mouse.X;
    PanelY = Panels().Mouse.Y;
    if (PanelX + kListRight >= 256) PanelX = ColorListMaxX;
    if (PanelY + kListBottom >= 256) PanelY = ColorListMaxY;
    PlaceBank();
    Panels().Mouse.WaitEvent(false, true);
    Panels().Mouse.Show(false);
    // Only a move costs drawing; page 3 keeps the last frame otherwise.
    if (PanelX != old_x || PanelY != old_y) {
      PutBlockOpaque(old_x, old_y, PanelUnder.Pointer);
      PutBlockOpaque(old_bank_x, static_cast<int16_t>(old_y + BankDY), BankUnder.Pointer);
      GetBlock(PanelX, PanelY, static_cast<int16_t>(PanelX + kListRight),
               static_cast<int16_t>(PanelY + kListBottom), PanelUnder.Pointer);
      GetBlock(BankX, BankY, static_cast<int16_t>(BankX + kBankRight), static_cast<int16_t>(BankY + kBankBottom),
               BankUnder.Pointer);
      PutIcon(static_cast<uint8_t>(PanelX), static_cast<uint8_t>(PanelY), list.Pointer);
      PutIcon(static_cast<uint8_t>(BankX), static_cast<uint8_t>(BankY), bank.Pointer);
    }
    Panels().Mouse.Show(true);
    // The whole frame is copied after the retrace: page 2 never shows a
    // half-drawn window.
    WaitRetrace();
    CopyPage(3, 2);
  } while (Panels().Mouse.LeftButton);
  // Page 2 is now a copy of page 3, the cursor and its background included.
  SelectPage(2);
  Panels().Mouse.WaitRelease();
  FrameBox(static_cast<int16_t>(PanelX + ColorMarkDX1), static_cast<int16_t>(PanelY + m),
           static_cast<int16_t>(PanelX + ColorMarkDX2), static_cast<int16_t>(PanelY + m + ColorMarkHeight - 1),
           ColorMarkOn, ModeSet);
  MarkerY = static_cast<int16_t>(PanelY + m);
  FreeBlock(list);
  FreeBlock(bank);
  if (Base().MenuState == 0 && coord) Panels().CoordWindow.Show();
}

void TColorWindow::PickBank() {
  // Eight lines a bank; the panel's last two lines (64, 65) wrap to bank 0.
  ChangeBank(static_cast<uint16_t>(((2 * (Panels().Mouse.Y - BankY)) & 0xF0) | 0x80));
  Panels().Mouse.WaitRelease();
}

void TColorWindow::TakeColor(uint8_t index) {
  if (index < 128) return;  // an interface colour: no colour of a picture
  const uint16_t base = static_cast<uint16_t>(index & 0xF0);
  if (base != PaletteBase) ChangeBank(base);
  MarkSwatch(static_cast<int16_t>(index - PaletteBase));
}

void TColorWindow::ChangeBank(uint16_t base) {
  Panels().Mouse.Show(false);
  SelectPage(0);
  FrameArt(ArtBankMark(BankOf(PaletteBase)), BankMarkOff);
  PaletteBase = base;
  // The swatches of the artwork take the new bank's entries, so the window
  // redrawn from it below shows them.
  for (int i = 0; i < 16; ++i) {
    const ArtRect s = ArtListSwatch(i);
    FillArea(s.X1, s.Y1, s.X2, s.Y2, static_cast<uint8_t>(PaletteBase + i), ModeSet);
  }
  FrameArt(ArtBankMark(BankOf(PaletteBase)), BankMarkOn);
  SelectPage(2);
  // The same colour number in the new bank; the picture keeps its pixels.
  Base().CurrentColor = static_cast<uint8_t>((Base().CurrentColor & 0x0F) | PaletteBase);
  Hide();
  Show();
  Panels().Mouse.Show(true);
}

void TColorWindow::EditColor() {
  int16_t x = static_cast<int16_t>(PanelX + ColorEditDX);
  if (x + ColorEditWidth >= 256) x = static_cast<int16_t>(PanelX - ColorEditLeftDX);
  // 8 lines above the top of the swatch under the cursor, or at the bottom
  // with its last line on line 255.
  int16_t y = static_cast<int16_t>(PanelY - ColorSwatchHeight + ((Panels().Mouse.Y - PanelY) & 0xF8));
  if (y + ColorEditHeight - 1 >= 255) y = ColorEditMaxY;
  const uint8_t index = static_cast<uint8_t>((Panels().Mouse.Y - PanelY - ColorHandleHeight) / ColorSwatchHeight + PaletteBase);
  Panels().ColorEdit.Init(x, y, index);
  Panels().Mouse.WaitRelease();
  Panels().ColorEdit.Run();
  Panels().ColorEdit.Done();
}
