#include "tools/rubber_band.h"

#include <algorithm>
#include <cstdlib>

#include "base/state.h"
#include "drawing/ellipse.h"
#include "drawing/primitives.h"
#include "panels/coord_window.h"
#include "panels/cursor.h"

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
  CoordWindow.StartX = Mouse.X;
  CoordWindow.StartY = Mouse.Y;
  Mouse.WaitButtons(false, false);
  do {
    cx = Mouse.X;
    cy = Mouse.Y;
    preview(cx, cy);
    CoordWindow.Refresh();
    Mouse.WaitEvent(true, true);
    preview(cx, cy);
    // Only with the preview off the page may the window move: it saves the
    // picture under its new place.
    if (CoordWindow.CursorOver) CoordWindow.Jump();
  } while (!Mouse.LeftButton && !Mouse.RightButton);
  // A right click cancels even with the left button down too.
  return !Mouse.RightButton;
}

}  // namespace

BandRect RubberLine() {
  const int16_t x1 = Mouse.X, y1 = Mouse.Y;
  int16_t cx = x1, cy = y1;
  const bool accepted = RunPreview(cx, cy, [&](int16_t px, int16_t py) {
    CoordWindow.DistX = Distance(x1, px);
    CoordWindow.DistY = Distance(y1, py);
    DrawLine(x1, y1, px, py, kPreviewColour, ModeXor);
  });
  Mouse.WaitAnyButton(false, true);
  CoordWindow.ResetMeasure();
  // Moving between the press and the release does not move the end.
  return {x1, y1, cx, cy, accepted};
}

BandRect RubberBox() {
  const int16_t x1 = Mouse.X, y1 = Mouse.Y;
  int16_t cx = x1, cy = y1;
  const bool accepted = RunPreview(cx, cy, [&](int16_t px, int16_t py) {
    // The size, both ends counted.
    CoordWindow.DistX = int16_t(Distance(x1, px) + 1);
    CoordWindow.DistY = int16_t(Distance(y1, py) + 1);
    FrameBox(x1, y1, px, py, kPreviewColour, ModeXor);
  });
  Mouse.WaitButtons(false, false);
  const int16_t x2 = Mouse.X, y2 = Mouse.Y;
  CoordWindow.ResetMeasure();
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), accepted};
}

BandEllipse RubberEllipse() {
  const int16_t cx0 = Mouse.X, cy0 = Mouse.Y;
  int16_t cx = cx0, cy = cy0;
  const bool accepted = RunPreview(cx, cy, [&](int16_t px, int16_t py) {
    CoordWindow.DistX = Distance(px, cx0);
    CoordWindow.DistY = Distance(py, cy0);
    // XOR with the drawing colour turns a picture pixel into a menu colour.
    Mouse.Show(false);
    DrawEllipse(cx0, cy0, CoordWindow.DistX, CoordWindow.DistY, CurrentColor, ModeXor);
    Mouse.Show(true);
  });
  Mouse.WaitButtons(false, false);
  const int16_t rx = Distance(Mouse.X, cx0), ry = Distance(Mouse.Y, cy0);
  CoordWindow.ResetMeasure();
  return {cx0, cy0, rx, ry, accepted};
}

void MarkUntilClick(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  DrawFrame(x1, y1, x2, y2, kPreviewColour, ModeXor);
  Mouse.Show(true);
  CoordWindow.Show();
  do {
    Mouse.WaitEvent(true, true);
    if (Mouse.Moved) CoordWindow.Refresh();
    if (CoordWindow.CursorOver) CoordWindow.Jump();
  } while (!Mouse.LeftButton && !Mouse.RightButton);
  CoordWindow.Hide();
  Mouse.Show(false);
  DrawFrame(x1, y1, x2, y2, kPreviewColour, ModeXor);
}
