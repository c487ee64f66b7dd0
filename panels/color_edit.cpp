// The colour editor: three bars of MSX levels written to the DAC as they
// change, so every pixel of the entry shows the new colour at once.
#include "panels/color_edit.h"

#include <utility>
#include <vector>

#include "base/strings.h"
#include "display/artwork.h"
#include "display/blocks.h"
#include "display/pages.h"
#include "display/palette.h"
#include "drawing/primitives.h"
#include "panels/coord_window.h"
#include "panels/cursor.h"
#include "panels/panel_state.h"


namespace {

constexpr int16_t kRight = ColorEditWidth - 1;    // 103
constexpr int16_t kBottom = ColorEditHeight - 1;  // 36

// One bar: its background in the erase colour, then one block per level.
void DrawBar(int16_t x, int16_t top, uint8_t colour, uint8_t level) {
  const int16_t bottom = static_cast<int16_t>(top + ColorEditBarHeight - 1);
  FillArea(static_cast<int16_t>(x + ColorEditBarX1), top, static_cast<int16_t>(x + ColorEditBarX2), bottom,
           ColorErase, ModeSet);
  for (int k = 0; k < level; ++k) {
    const int16_t left = static_cast<int16_t>(x + ColorEditBarX1 + ColorEditBlockStep * k);
    FillArea(left, top, static_cast<int16_t>(left + ColorEditBlockWidth - 1), bottom, colour, ModeSet);
  }
}

// The preview: the closed area of one colour around (sx, sy) takes the
// entry. The fill stays inside the editor's rectangle: without the artwork
// (no PIQMENU.PCX) the editor draws nothing and an unbounded fill would
// repaint the picture around it, where closing the editor cannot undo it.
void FillPreview(int16_t x, int16_t y, int16_t sx, int16_t sy, uint8_t fill) {
  const uint8_t target = GetPixel(static_cast<uint8_t>(sx), static_cast<uint8_t>(sy));
  if (target == fill) return;
  std::vector<std::pair<int16_t, int16_t>> todo{{sx, sy}};
  PutPixel(sx, sy, fill);
  while (!todo.empty()) {
    const auto [px, py] = todo.back();
    todo.pop_back();
    const int16_t next[4][2] = {{static_cast<int16_t>(px - 1), py},
                                {static_cast<int16_t>(px + 1), py},
                                {px, static_cast<int16_t>(py - 1)},
                                {px, static_cast<int16_t>(py + 1)}};
    for (const auto& n : next) {
      if (n[0] < x || n[0] > x + kRight || n[1] < y || n[1] > y + kBottom) continue;
      if (n[0] < 0 || n[0] > 255 || n[1] < 0 || n[1] > 255) continue;
      if (GetPixel(static_cast<uint8_t>(n[0]), static_cast<uint8_t>(n[1])) != target) continue;
      PutPixel(n[0], n[1], fill);
      todo.push_back({n[0], n[1]});
    }
  }
}

}  // namespace

void TColorEdit::Init(int16_t x, int16_t y, uint8_t index) {
  EditX = x;
  EditY = y;
  AllocBlock(ArtColorEdit.X1, ArtColorEdit.Y1, ArtColorEdit.X2, ArtColorEdit.Y2, EditArt);
  AllocBlock(ArtColorEdit.X1, ArtColorEdit.Y1, ArtColorEdit.X2, ArtColorEdit.Y2, EditUnder);
  SelectPage(0);
  GetBlock(ArtColorEdit.X1, ArtColorEdit.Y1, ArtColorEdit.X2, ArtColorEdit.Y2, EditArt.Pointer);
  SelectPage(2);
  CoordWasShown = Panels().CoordWindow.Shown;
  Panels().CoordWindow.Hide();
  Panels().Mouse.Show(false);
  GetBlock(x, y, static_cast<int16_t>(x + kRight), static_cast<int16_t>(y + kBottom), EditUnder.Pointer);
  PutIcon(static_cast<uint8_t>(x), static_cast<uint8_t>(y), EditArt.Pointer);
  FillPreview(x, y, static_cast<int16_t>(x + ColorEditPreviewX), static_cast<int16_t>(y + ColorEditPreviewY), index);
  EditIndex = index;
  // 6-bit components for the moment: a component equals its own level only
  // at 0, where the artwork's empty bar is already right, so every bar that
  // needs blocks is drawn.
  GetDacColor(index, Red, Green, Blue);
  SetRGB(DacToLevel(Red), DacToLevel(Green), DacToLevel(Blue));
}

void TColorEdit::SetRGB(int16_t r, int16_t g, int16_t b) {
  Clamp(r, 0, 7);
  Clamp(g, 0, 7);
  Clamp(b, 0, 7);
  Panels().Mouse.Show(false);
  if (r != Red) {
    Red = static_cast<uint8_t>(r);
    DrawBar(EditX, static_cast<int16_t>(EditY + ColorEditRedTop), ColorEditRedColor, Red);
  }
  if (g != Green) {
    Green = static_cast<uint8_t>(g);
    DrawBar(EditX, static_cast<int16_t>(EditY + ColorEditGreenTop), ColorEditGreenColor, Green);
  }
  if (b != Blue) {
    Blue = static_cast<uint8_t>(b);
    DrawBar(EditX, static_cast<int16_t>(EditY + ColorEditBlueTop), ColorEditBlueColor, Blue);
  }
  Panels().Mouse.Show(true);
  // Written even when nothing changed (a plus at level 7).
  SetDacColor(EditIndex, LevelToDac(Red), LevelToDac(Green), LevelToDac(Blue));
  // A minus or plus steps once per click; a slider follows the held button.
  if (!Panels().LastContinuous) Panels().Mouse.WaitRelease();
}

void TColorEdit::Run() {
  Panels().Mouse.Show(true);
  Panels().Mouse.WaitRelease();
  auto slider = [this] { return static_cast<int16_t>((Panels().Mouse.X - EditX - ColorEditSliderX) / ColorEditSliderStep); };
  do {
    Panels().Mouse.Poll();
    if (Panels().Mouse.LeftButton) {
      // In this order; only the first button hit acts. A plus or minus
      // waits for the release, and the cursor may stand on another button
      // by then, which must not take the same click as well.
      if (ButtonHit(EditX, EditY, RedDown)) SetRGB(Red - 1, Green, Blue);
      else if (ButtonHit(EditX, EditY, GreenDown)) SetRGB(Red, Green - 1, Blue);
      else if (ButtonHit(EditX, EditY, BlueDown)) SetRGB(Red, Green, Blue - 1);
      else if (ButtonHit(EditX, EditY, RedUp)) SetRGB(Red + 1, Green, Blue);
      else if (ButtonHit(EditX, EditY, GreenUp)) SetRGB(Red, Green + 1, Blue);
      else if (ButtonHit(EditX, EditY, BlueUp)) SetRGB(Red, Green, Blue + 1);
      else if (ButtonHit(EditX, EditY, RedSlider)) SetRGB(slider(), Green, Blue);
      else if (ButtonHit(EditX, EditY, BlueSlider)) SetRGB(Red, Green, slider());
      else if (ButtonHit(EditX, EditY, GreenSlider)) SetRGB(Red, slider(), Blue);
    }
    ButtonRelease();
  } while (!Panels().Mouse.RightButton);
  Panels().Mouse.WaitRelease();
}

void TColorEdit::Done() {
  Panels().Mouse.Show(false);
  // Opaque: the picture under the editor may hold pixel value 0.
  PutBlockOpaque(EditX, EditY, EditUnder.Pointer);
  Panels().Mouse.Show(true);
  FreeBlock(EditUnder);
  FreeBlock(EditArt);
  if (CoordWasShown) Panels().CoordWindow.Show();
}
