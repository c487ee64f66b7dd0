// The drawing layer's state for one run: the two ways in which the shapes
// reach the panels above them, filled in by whoever builds the program
// (shell/program_state.cpp). ShowCursorHook hides (false) and shows (true)
// the mouse cursor around a shape; ClipHoleHook tells whether any pixel of
// the rectangle x1..x2, y1..y2 (on the page, so never negative) lies under
// the coordinates window, which the clipped primitives spare: a pixel asks
// as the rectangle of itself, a fill of whole lines once for all of them. Null:
// nothing to hide, nothing spared. Drawing() is the present run's.
#pragma once
#include <cstdint>

#include "base/current.h"

struct DrawingState {
  void (*ShowCursorHook)(bool visible) = nullptr;
  bool (*ClipHoleHook)(int16_t x1, int16_t y1, int16_t x2, int16_t y2) = nullptr;
};

inline DrawingState& Drawing() { return CurrentRecord<DrawingState>::Get(); }
