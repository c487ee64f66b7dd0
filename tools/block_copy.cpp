#include "tools/block_copy.h"

#include <cstdint>
#include <utility>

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
#include "tools/floating_block.h"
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

  FloatingBlock floating;
  Log("allocate background image");
  floating.Reserve(x1, y1, x2, y2);
  Log("allocate screenpart image");
  OwnedBlock part(x1, y1, x2, y2);
  // The log keeps its documented lines; the third block they name was never
  // used and is not taken.
  Log("allocate imagepart image");
  Panels().Mouse.Show(false);
  Log("Get backgroundimage");
  floating.Save(x1, y1, x2, y2);
  Log("Get Screenpartimage");
  --x2;
  --y2;
  GetBlock(x1, y1, x2, y2, part.get());
  const int16_t bw = static_cast<int16_t>(x2 - x1), bh = static_cast<int16_t>(y2 - y1);

  MarkUntilClick(x1, y1, x2, y2);
  if (Panels().Mouse.LeftButton) {
    Panels().Mouse.WaitRelease();
    // Where the cursor holds the copy; it may lie outside the copy.
    const int16_t ox = static_cast<int16_t>(Panels().Mouse.X - x1), oy = static_cast<int16_t>(Panels().Mouse.Y - y1);
    Panels().CoordWindow.StartX = x1;
    Panels().CoordWindow.StartY = y1;
    floating.Begin();
    do {
      // With the left button down the copy of the last pass stays: a stamp.
      floating.Pass(/*left_stamps=*/true, [&] {
        const int16_t px = static_cast<int16_t>(Panels().Mouse.X - ox), py = static_cast<int16_t>(Panels().Mouse.Y - oy);
        // The saved rectangle stays inside the page and covers whatever part
        // of the copy is drawn; the copy itself is clipped at the edges.
        int16_t lx = px, ly = py;
        if (lx + bw > 256) lx = static_cast<int16_t>(255 - bw);
        if (lx < 1) lx = 0;
        if (ly + bh > Display().PageLines) ly = static_cast<int16_t>(Display().PageLines - bh - 1);
        if (ly < 1) ly = 0;
        floating.Save(lx, ly, static_cast<int16_t>(lx + bw), static_cast<int16_t>(ly + bh));
        if (Panels().TransparentCopy)
          PutBlockLow(px, py, part.get());
        else
          PutBlockOpaque(px, py, part.get());
        return std::pair{bw, bh};
      });
    } while (!Panels().Mouse.RightButton);
    Panels().Mouse.WaitRelease();
    Panels().CoordWindow.Hide();
    floating.End();
  } else {
    CopyPage(2, 3);  // page 3 holds the picture, as after a move
  }
  // Takes the floating copy away; after a cancel it puts the selection back
  // on itself.
  floating.Restore();

  Log("Dispose screenpart");
  Log("Dispose background");
  Log("dispose imagePart");
  Panels().Mouse.Show(true);
}
