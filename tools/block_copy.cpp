#include "tools/block_copy.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "display/blocks.h"
#include "panels/menu.h"
#include "display/pages.h"
#include "drawing/primitives.h"
#include "tools/rubber_band.h"
#include "panels/coord_window.h"
#include "panels/cursor.h"
#include "base/log.h"
#include "tools/block_size.h"

namespace {

void Log(const char* message) { DebugLog("DrawCopyPart", message, true); }

}  // namespace

void DrawCopyPart() {
  Log("Copy image");
  const BandRect box = RubberBox();
  if (!box.Accepted) return;
  int16_t x1 = box.X1, y1 = box.Y1, x2 = box.X2, y2 = box.Y2;
  CheckBlockSize(x1, y1, x2, y2);
  CoordWindow.Hide();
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
  Mouse.Show(false);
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

  if (Mouse.LeftButton) {
    Mouse.WaitButtons(false, false);
    // Where the cursor holds the copy; it may lie outside the copy.
    const int16_t ox = static_cast<int16_t>(Mouse.X - lx), oy = static_cast<int16_t>(Mouse.Y - ly);
    CoordWindow.StartX = x1;
    CoordWindow.StartY = y1;
    SelectPage(3);
    Mouse.Show(true);
    do {
      Mouse.WaitEvent(true, true);
      CoordWindow.Hide();
      Mouse.Show(false);
      // With the left button down the copy of the last pass stays: a stamp.
      if (!Mouse.LeftButton) PutBlockOpaque(lx, ly, background.Pointer);
      const int16_t px = static_cast<int16_t>(Mouse.X - ox), py = static_cast<int16_t>(Mouse.Y - oy);
      lx = px;
      ly = py;
      // The saved rectangle stays inside the page and covers whatever part
      // of the copy is drawn; the copy itself is clipped at the edges.
      if (lx + bw > 256) lx = static_cast<int16_t>(255 - bw);
      if (lx < 1) lx = 0;
      if (ly + bh > PageLines) ly = static_cast<int16_t>(PageLines - bh - 1);
      if (ly < 1) ly = 0;
      GetBlock(lx, ly, static_cast<int16_t>(lx + bw), static_cast<int16_t>(ly + bh), background.Pointer);
      if (TransparentCopy)
        PutBlockLow(px, py, part.Pointer);
      else
        PutBlockOpaque(px, py, part.Pointer);
      Mouse.Show(true);
      CoordWindow.Show();
      CoordWindow.DistX = bw;
      CoordWindow.DistY = bh;
      CoordWindow.Refresh();
      if (CoordWindow.CursorOver) CoordWindow.Jump();
      CopyPage(3, 2);
    } while (!Mouse.RightButton);
    Mouse.WaitButtons(false, false);
    CoordWindow.Hide();
    Mouse.Show(false);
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
  Mouse.Show(true);
}
