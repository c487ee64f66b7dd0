// The drawing layer's state for one run: the two ways in which the shapes
// reach the panels above them, filled in by whoever builds the program
// (shell/program_state.cpp). ShowCursorHook hides (false) and shows (true)
// the mouse cursor around a shape; ClipHoleHook tells whether a pixel lies
// under the coordinates window, which the clipped primitives spare. Null:
// nothing to hide, nothing spared. Drawing() is the present run's.
#pragma once
#include <cstdint>

#include "base/current.h"

struct DrawingState {
  void (*ShowCursorHook)(bool visible) = nullptr;
  bool (*ClipHoleHook)(int16_t x, int16_t y) = nullptr;
};

inline DrawingState& Drawing() { return CurrentRecord<DrawingState>::Get(); }
