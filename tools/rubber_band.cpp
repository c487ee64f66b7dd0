#include "tools/rubber_band.h"

#include <algorithm>
#include <cstdlib>

#include "base/state.h"
#include "drawing/ellipse.h"
#include "drawing/primitives.h"
#include "panels/coord_window.h"
#include "panels/cursor.h"
#include "panels/panel_state.h"

namespace {

// XOR 15 turns picture colour n into colour 15 - n of the same bank.
constexpr uint8_t kPreviewColour = 15;

int16_t Distance(int16_t a, int16_t b) { return int16_t(std::abs(a - b)); }

// The course all three share: start point, wait for the release, then the
// preview loop until a button goes down. preview(cx, cy) sets the distances
// and draws the preview in XOR; it is called twice with the same point, and
// the second call takes it away again. Returns whether the shape was
// accepted; (cx, cy) is left at the last previewed point.
template <class Preview>
bool RunPreview(int16_t& cx, int16_t& cy, Preview&& preview) {
  Panels().CoordWindow.StartX = Panels().Mouse.X;
  Panels().CoordWindow.StartY = Panels().Mouse.Y;
  Panels().Mouse.WaitRelease();
  do {
    cx = Panels().Mouse.X;
    cy = Panels().Mouse.Y;
    preview(cx, cy);
    Panels().CoordWindow.Refresh();
    Panels().Mouse.WaitMoveOrPress();
    preview(cx, cy);
    // Only with the preview off the page may the window move: it saves the
    // picture under its new place.
    if (Panels().CoordWindow.CursorOver) Panels().CoordWindow.Jump();
  } while (!Panels().Mouse.LeftButton && !Panels().Mouse.RightButton);
  // A right click cancels even with the left button down too.
  return !Panels().Mouse.RightButton;
}

}  // namespace

BandRect RubberLine() {
  const int16_t x1 = Panels().Mouse.X, y1 = Panels().Mouse.Y;
  int16_t cx = x1, cy = y1;
  const bool accepted = RunPreview(cx, cy, [&](int16_t px, int16_t py) {
    Panels().CoordWindow.DistX = Distance(x1, px);
    Panels().CoordWindow.DistY = Distance(y1, py);
    DrawLine(x1, y1, px, py, kPreviewColour, ModeXor);
  });
  Panels().Mouse.WaitAnyButton(false, true);
  Panels().CoordWindow.ResetMeasure();
  // Moving between the press and the release does not move the end.
  return {x1, y1, cx, cy, accepted};
}

BandRect RubberBox() {
  const int16_t x1 = Panels().Mouse.X, y1 = Panels().Mouse.Y;
  int16_t cx = x1, cy = y1;
  const bool accepted = RunPreview(cx, cy, [&](int16_t px, int16_t py) {
    // The size, both ends counted.
    Panels().CoordWindow.DistX = int16_t(Distance(x1, px) + 1);
    Panels().CoordWindow.DistY = int16_t(Distance(y1, py) + 1);
    FrameBox(x1, y1, px, py, kPreviewColour, ModeXor);
  });
  Panels().Mouse.WaitRelease();
  const int16_t x2 = Panels().Mouse.X, y2 = Panels().Mouse.Y;
  Panels().CoordWindow.ResetMeasure();
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), accepted};
}

BandEllipse RubberEllipse() {
  const int16_t cx0 = Panels().Mouse.X, cy0 = Panels().Mouse.Y;
  int16_t cx = cx0, cy = cy0;
  const bool accepted = RunPreview(cx, cy, [&](int16_t px, int16_t py) {
    Panels().CoordWindow.DistX = Distance(px, cx0);
    Panels().CoordWindow.DistY = Distance(py, cy0);
    // XOR with the drawing colour turns a picture pixel into a menu colour.
    Panels().Mouse.Show(false);
    DrawEllipse(cx0, cy0, Panels().CoordWindow.DistX, Panels().CoordWindow.DistY, Base().CurrentColor, ModeXor);
    Panels().Mouse.Show(true);
  });
  Panels().Mouse.WaitRelease();
  const int16_t rx = Distance(Panels().Mouse.X, cx0), ry = Distance(Panels().Mouse.Y, cy0);
  Panels().CoordWindow.ResetMeasure();
  return {cx0, cy0, rx, ry, accepted};
}

void MarkUntilClick(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  DrawFrame(x1, y1, x2, y2, kPreviewColour, ModeXor);
  Panels().Mouse.Show(true);
  Panels().CoordWindow.Show();
  do {
    Panels().Mouse.WaitMoveOrPress();
    if (Panels().Mouse.Moved) Panels().CoordWindow.Refresh();
    if (Panels().CoordWindow.CursorOver) Panels().CoordWindow.Jump();
  } while (!Panels().Mouse.LeftButton && !Panels().Mouse.RightButton);
  Panels().CoordWindow.Hide();
  Panels().Mouse.Show(false);
  DrawFrame(x1, y1, x2, y2, kPreviewColour, ModeXor);
}
