// The shell's state for one run: what the hardware checks read from the
// VESA BIOS. Shell() is the present run's (see base/current.h).
#pragma once
#include <array>
#include <cstdint>

#include "base/current.h"

struct ShellState {
  std::array<uint8_t, 256> VesaInfo{};
  std::array<uint8_t, 256> ModeInfo{};
  uint16_t VideoMemoryBlocks = 0;
};

inline ShellState& Shell() { return CurrentRecord<ShellState>::Get(); }
