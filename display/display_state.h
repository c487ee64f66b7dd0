// The display layer's state for one run: the work page and its clip, the
// VESA window unit, the picture slot in page 2 with every slot's DAC image,
// and the blocks cut from the artwork at start-up. Display() is the present
// run's (see base/current.h).
#pragma once
#include <array>
#include <cstdint>

#include "base/current.h"
#include "display/blocks.h"
#include "display/palette.h"
#include "display/slot_pages.h"

struct DisplayState {
  int16_t WorkPage = 0;
  uint16_t PageOffset = 0;
  int16_t PageLines = 256;           // 256, or 324 while ClipToPicture(false) is in force
  uint16_t WindowGranularity = 0;    // KB; set by the hardware checks
  bool ClipOn = true;                // the drawing clip switch (ClipToPicture)
  int16_t SavedPageLines = 256;      // PageLines while the clip is lifted
  int16_t PictureSlot = 0;           // the slot whose picture is in page 2
  std::array<DacBlock, SlotCount> PicturePalettes{};  // the DAC image of each slot
  BlockHandle RadioOn, RadioOff, CursorShape;          // cut from the artwork at start-up
};

inline DisplayState& Display() { return CurrentRecord<DisplayState>::Get(); }
