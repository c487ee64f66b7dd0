// Choosing a tool of the menu strip: by a left click on the strip or by its
// key in the main loop, with the same highlight and the same effects.
#pragma once
#include <cstdint>

// The tools whose use the coordinates window follows.
bool ToolShowsCoordinates(uint8_t tool);

// XORs the highlight over the current tool's icon on the strip (page 3,
// which must be the work page).
void XorIconHighlight();

// Makes tool the current one. With the strip shown the highlight moves to
// its icon and the strip slides away, as after a click on it; with the strip
// hidden the coordinates window comes or goes with the tool.
void ChooseTool(uint8_t tool);

// The tool of a key of the main loop (letters upper-cased), or -1.
int ToolOfKey(uint16_t key);
