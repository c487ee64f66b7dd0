// The tools' state for one run: the spray's size and the rotate tool's arrow
// panel. Tools() is the present run's (see base/current.h).
#pragma once
#include <cstdint>

#include "base/current.h"
#include "tools/block_rotate.h"

struct ToolState {
  uint16_t SpraySize = 8;
  TRotatePanel RotatePanel;
};

inline ToolState& Tools() { return CurrentRecord<ToolState>::Get(); }
