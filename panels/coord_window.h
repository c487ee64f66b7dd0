// The coordinates window: cursor position, start point, distances, picture
// number and a 3x loupe, at the top or bottom edge of the picture.
#pragma once
#include <cstdint>

#include "display/blocks.h"

constexpr int16_t CoordWidth = 132;
constexpr int16_t CoordHeight = 46;

class TCoordWindow {
 public:
  int16_t X = 124;         // left column, never changed
  int16_t Y = 0;           // top line: 0 or 211
  bool Shown = false;
  bool CursorOver = false;  // the cursor was over the window or its margin at the last refresh
  BlockHandle CoordUnder;   // the picture under the window
  int16_t DistX = 0, DistY = 0;    // distance or size of the rubber band, never negative
  int16_t StartX = 0, StartY = 0;  // start point of the rubber band

  void Init();   // while page 0 is the work page
  void Done();
  void Show();
  void Hide();
  void Jump();
  void Refresh();
  void ResetMeasure();
  void DrawLoupe(int16_t x, int16_t y);
};

// True when some pixel of the rectangle x1..x2, y1..y2 of the page (never
// negative) lies under the run's coordinates window while it is shown: the
// clipped primitives spare it (the drawing layer's ClipHoleHook).
bool CoordWindowMeets(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// The window brought up to date; the cursor's waits run it after every poll
// (the panels' WaitRefreshHook), so the window follows the cursor.
void RefreshCoordWindow();

