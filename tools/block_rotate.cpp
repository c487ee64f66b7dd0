#include "tools/block_rotate.h"

#include <cstdlib>

#include "base/log.h"
#include "display/artwork.h"
#include "display/pages.h"
#include "drawing/primitives.h"
#include "panels/cursor.h"
#include "panels/panel_state.h"
#include "tools/block_size.h"
#include "tools/rubber_band.h"
#include "tools/tool_state.h"


namespace {

// The panel's top line: its last line is the last line of the screen.
constexpr int16_t PanelTop = MenuHeight + 211 - 36;

}  // namespace

void DrawRotatePart() {
  DebugLog("DrawRotatePart", "Rotating block", true);
  const BandRect box = RubberBox();
  if (!box.Accepted) return;
  int16_t x1 = box.X1, y1 = box.Y1, x2 = box.X2, y2 = box.Y2;
  CheckBlockSize(x1, y1, x2, y2);
  Tools().RotatePanel.Run(x1, y1, x2, y2);
}

void TRotatePanel::Run(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  SelectPage(0);
  Y = PanelTop;
  // The panel's picture lies below line 255 of the artwork.
  ClipToPicture(false);
  const ArtRect& art = ArtRotatePanel;
  AllocBlock(art.X1, art.Y1, art.X2, art.Y2, ArrowArt);
  AllocBlock(art.X1, art.Y1, art.X2, art.Y2, ArrowUnder);
  GetBlock(art.X1, art.Y1, art.X2, art.Y2, ArrowArt.Pointer);
  SelectPage(2);
  AllocBlock(x1, y1, x2, y2, BlockBody);
  const int16_t w = static_cast<int16_t>(std::abs(x2 - x1) + 1);
  const int16_t h = static_cast<int16_t>(std::abs(y2 - y1) + 1);
  if (w > h)
    AllocBlock(0, 0, w, 0, BlockEdge);
  else
    AllocBlock(0, 0, 0, h, BlockEdge);

  Panels().Mouse.Show(false);
  CopyPage(2, 3);
  SelectPage(3);
  Show();
  do {
    CopyPage(3, 2);
    Panels().Mouse.WaitMoveOrPress();
    // The cursor's redraw puts the clip back; the panel keeps it lifted.
    ClipToPicture(false);
    if (Panels().Mouse.LeftButton) {
      if (ButtonHit(X, Y, ArrowUp)) RotateUp(x1, y1, x2, y2);
      if (ButtonHit(X, Y, ArrowDown)) RotateDown(x1, y1, x2, y2);
      if (ButtonHit(X, Y, ArrowRight)) RotateRight(x1, y1, x2, y2);
      if (ButtonHit(X, Y, ArrowLeft)) RotateLeft(x1, y1, x2, y2);
      ClipToPicture(false);
    }
    ButtonRelease();
  } while (!Panels().Mouse.RightButton);

  // The cursor leaves page 3 before the page is shown for the last time, so
  // that the picture it saved does not carry a piece of the panel back.
  Panels().Mouse.Show(false);
  SelectPage(2);
  CopyPage(3, 2);
  PutBlockOpaque(X, Y, ArrowUnder.Pointer);
  // A highlight still on went with the panel; no later erase may draw it
  // into the picture.
  Panels().HighlightOn = false;
  ClipToPicture(true);
  FreeBlock(BlockEdge);
  FreeBlock(BlockBody);
  FreeBlock(ArrowUnder);
  FreeBlock(ArrowArt);
  Panels().Mouse.Show(true);
}

void TRotatePanel::Show() {
  GetBlock(X, Y, static_cast<int16_t>(X + RotatePanelWidth - 1), static_cast<int16_t>(Y + RotatePanelHeight - 1),
           ArrowUnder.Pointer);
  PutBlock(X, Y, ArrowArt.Pointer);
  if (Panels().HighlightOn)
    FrameBox(static_cast<int16_t>(Panels().HighlightRect[0] - 1), static_cast<int16_t>(Panels().HighlightRect[1] - 1),
             static_cast<int16_t>(Panels().HighlightRect[2] + 1), static_cast<int16_t>(Panels().HighlightRect[3] + 1), HighlightColor,
             ModeSet);
  Panels().Mouse.Show(true);
}

void TRotatePanel::Shift(const int16_t body[4], const int16_t edge[4], int16_t bodyX, int16_t bodyY,
                         int16_t edgeX, int16_t edgeY) {
  Panels().Mouse.Show(false);
  // A rectangle under the panel rotates the picture, not the panel.
  PutBlockOpaque(X, Y, ArrowUnder.Pointer);
  GetBlock(body[0], body[1], body[2], body[3], BlockBody.Pointer);
  GetBlock(edge[0], edge[1], edge[2], edge[3], BlockEdge.Pointer);
  // Every byte goes back, so a picture that holds pixel value 0 rotates too.
  PutBlockOpaque(bodyX, bodyY, BlockBody.Pointer);
  PutBlockOpaque(edgeX, edgeY, BlockEdge.Pointer);
  Show();
}

void TRotatePanel::RotateLeft(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (x1 == x2) return;
  const int16_t body[4] = {static_cast<int16_t>(x1 + 1), y1, x2, y2};
  const int16_t edge[4] = {x1, y1, x1, y2};
  Shift(body, edge, x1, y1, x2, y1);
}

void TRotatePanel::RotateRight(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (x1 == x2) return;
  const int16_t body[4] = {x1, y1, static_cast<int16_t>(x2 - 1), y2};
  const int16_t edge[4] = {x2, y1, x2, y2};
  Shift(body, edge, static_cast<int16_t>(x1 + 1), y1, x1, y1);
}

void TRotatePanel::RotateUp(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (y1 == y2) return;
  const int16_t body[4] = {x1, static_cast<int16_t>(y1 + 1), x2, y2};
  const int16_t edge[4] = {x1, y1, x2, y1};
  Shift(body, edge, x1, y1, x1, y2);
}

void TRotatePanel::RotateDown(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  if (y1 == y2) return;
  const int16_t body[4] = {x1, y1, x2, static_cast<int16_t>(y2 - 1)};
  const int16_t edge[4] = {x1, y2, x2, y2};
  Shift(body, edge, x1, static_cast<int16_t>(y1 + 1), x1, y1);
}
