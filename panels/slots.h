// The eight picture slots: the picture being edited is always in page 2,
// the others in pages 4..11 (slot s in page s + 4), each with a full DAC
// image of its own. Alt+1..Alt+8 swap page 2 with a slot.
#pragma once
#include <cstdint>

#include "display/slot_pages.h"

// Swaps the picture in page 2, and the DAC, with those of slot 0..7; the
// slot's own number swaps the picture out and back in. Other numbers do
// nothing.
void SetWorkPage(int16_t slot);
