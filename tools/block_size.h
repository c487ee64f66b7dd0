// The one size limit of the blocks the user chooses: a block's pixels and
// its 4-byte header must fit one allocation below 64 KB.
#pragma once
#include <cstdint>

// The largest pixel count a chosen rectangle may have.
constexpr uint32_t MaxBlockBytes = 65518;

// Shrinks a rectangle whose block would be too large by one line (or, when
// its second corner is not below the first, one column towards the first
// corner), logs it and counts it among the non-fatal errors. On the page one
// step always suffices. True when the rectangle was changed.
bool CheckBlockSize(int16_t& x1, int16_t& y1, int16_t& x2, int16_t& y2);
