/*
 * Trims an oversized rectangle in place, moving only its second corner by one step.
 */
#include "tools/block_size.h"

#include "base/log.h"
#include "base/state.h"
#include "display/blocks.h"

bool CheckBlockSize(int16_t& x1, int16_t& y1, int16_t& x2, int16_t& y2) {
  if (BlockBytes(x1, y1, x2, y2) <= MaxBlockBytes) return false;
  // When y2 lies above y1, --y2 would enlarge the block, so a column goes instead.
  if (y1 < y2)
    --y2;
  else if (x2 > x1)
    --x2;
  else if (x2 < x1)
    ++x2;
  DebugLog("error", "requested memorychunk to large", true);
  ++Base().NonFatalErrors;
  return true;
}
