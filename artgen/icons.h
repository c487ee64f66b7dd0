#pragma once
#include "artgen/artgen.h"

namespace artgen {
// Draws the sixteen tool icons into lines 0..15.
void DrawIcons(Canvas& cv);
}  // namespace artgen
