// The pieces of the artwork that the start-up cuts into blocks and several
// panels put on the screen: the radio marks and the cursor's picture.
#pragma once
#include "display/blocks.h"

extern BlockHandle RadioOn, RadioOff, CursorShape;
