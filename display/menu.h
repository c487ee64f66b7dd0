// The menu strip below the picture: its option settings, which the tools
// read at each use and the option panels change. They keep their values for
// the whole run; nothing saves them.
#pragma once
#include <cstdint>

extern int16_t GridX, GridY;  // 0..7, start 0: the cursor snaps to multiples of value + 1
extern bool RepeatLines;      // start true: the line tool takes new lines until a right click
extern bool FilledBox;        // start true: the box tool fills instead of outlining
