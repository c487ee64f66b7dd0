#include "tools/block_copy.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "base/log.h"
#include "display/blocks.h"
#include "display/display_state.h"
#include "display/pages.h"
#include "drawing/primitives.h"
#include "panels/coord_window.h"
#include "panels/cursor.h"
#include "panels/menu.h"
#include "panels/panel_state.h"
#include "tools/block_size.h"
#include "tools/rubber_band.h"

namespace {

void Log(const char* message) { DebugLog("DrawCopyPart", message, true); }

}  // namespace

void DrawCopyPart() {
  Log("Copy image");
  const BandRect box = RubberBox();
  if (!box.Accepted) return;
  int16_t x1 = box.X1, y1 = box.Y1, x2 = box.X2, y2 = box.Y2;
  CheckBlockSize(x1, y1, x2, y2);
  Panels().CoordWindow.Hide();
  // The copy is one column and one line smaller than the selection: a
  // selection one column wide or one line high holds nothing to copy.
  if (x1 == x2 || y1 == y2) return;

  BlockHandle background, part, imagePart;
  Log("allocate background image");
  AllocBlock(x1, y1, x2, y2, background);
  Log("allocate screenpart image");
  AllocBlock(x1, y1, x2, y2, part);
  Log("allocate imagepart image");
  AllocBlock(x1, y1, x2, y2, imagePart);
  Panels().Mouse.Show(false);
  Log("Get backgroundimage");
  GetBlock(x1, y1, x2, y2, background.Pointer);
  Log("Get Screenpartimage");
  --x2;
  --y2;
  GetBlock(x1, y1, x2, y2, part.Pointer);
  const int16_t bw = static_cast<int16_t>(std::abs(x2 - x1));
  const int16_t bh = static_cast<int16_t>(std::abs(y2 - y1));
  int16_t lx = std::min(x1, x2), ly = std::min(y1, y2);

  MarkUntilClick(x1, y1, x2, y2);
  CopyPage(2, 3);

  if (Panels().Mouse.LeftButton) {
    Panels().Mouse.WaitRelease();
    // Where the cursor holds the copy; it may lie outside the copy.
    const int16_t ox = static_cast<int16_t>(Panels().Mouse.X - lx), oy = static_cast<int16_t>(Panels().Mouse.Y - ly);
    Panels().CoordWindow.StartX = x1;
    Panels().CoordWindow.StartY = y1;
    SelectPage(3);
    Panels().Mouse.Show(true);
    do {
      Panels().Mouse.WaitMoveOrPress();
      Panels().CoordWindow.Hide();
      Panels().Mouse.Show(false);
      // With the left button down the copy of the last pass stays: a stamp.
      if (!Panels().Mouse.LeftButton) PutBlockOpaque(lx, ly, background.Pointer);
      const int16_t px = static_cast<int16_t>(Panels().Mouse.X - ox), py = static_cast<int16_t>(Panels().Mouse.Y - oy);
      lx = px;
      ly = py;
      // The saved rectangle stays inside the page and covers whatever part
      // of the copy is drawn; the copy itself is clipped at the edges.
      if (lx + bw > 256) lx = static_cast<int16_t>(255 - bw);
      if (lx < 1) lx = 0;
      if (ly + bh > Display().PageLines) ly = static_cast<int16_t>(Display().PageLines - bh - 1);
      if (ly < 1) ly = 0;
      GetBlock(lx, ly, static_cast<int16_t>(lx + bw), static_cast<int16_t>(ly + bh), background.Pointer);
      if (Panels().TransparentCopy)
        PutBlockLow(px, py, part.Pointer);
      else
        PutBlockOpaque(px, py, part.Pointer);
      Panels().Mouse.Show(true);
      Panels().CoordWindow.Show();
      Panels().CoordWindow.DistX = bw;
      Panels().CoordWindow.DistY = bh;
      Panels().CoordWindow.Refresh();
      if (Panels().CoordWindow.CursorOver) Panels().CoordWindow.Jump();
      CopyPage(3, 2);
    } while (!Panels().Mouse.RightButton);
    Panels().Mouse.WaitRelease();
    Panels().CoordWindow.Hide();
    Panels().Mouse.Show(false);
    CopyPage(3, 2);
    SelectPage(2);
  }
  // Takes the floating copy away; after a cancel it puts the selection back
  // on itself.
  PutBlockOpaque(lx, ly, background.Pointer);

  Log("Dispose screenpart");
  FreeBlock(part);
  Log("Dispose background");
  FreeBlock(background);
  Log("dispose imagePart");
  FreeBlock(imagePart);
  Panels().Mouse.Show(true);
}
