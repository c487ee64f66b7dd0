// The chequered fill: the region a flood fill from (x, y) reaches, with the
// fill colour on its pixels whose x + y is even and the others left as they
// were. Works on the work page like FloodFill.
#pragma once
#include <cstdint>

// True when pixel (x, y) of a chequered region takes the fill colour.
constexpr bool ChequerTakes(int x, int y) { return (x + y) % 2 == 0; }

// The region of the colour of (x, y), as FloodFill finds it, chequered with
// fill; nothing changes when (x, y) already has the fill colour.
void PatternFill(int16_t x, int16_t y, uint8_t fill);
