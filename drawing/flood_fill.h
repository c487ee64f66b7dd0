// The flood fill of tool 9 (the tool is in tools/tools.h): fills the
// 4-connected area of one colour around a pixel of the work page, span by
// span, over the whole page (columns 0..255, lines 0..255) without the clip
// test. FloodSpan reads the page once and writes its spans at the end; the
// page and the card come out as from a fill that reads every pixel from the
// card as it goes (which ScanLeft and ScanRight still do). Like FillSpan it
// takes the card to be in plain host writes (write mode 0, all bits).
#pragma once
#include <cstdint>

// Fills the region of the colour of (x, y) with fill. x and y count as
// 8-bit values, as the pixel reads and span writes take them.
void FloodFill(int16_t x, int16_t y, uint8_t fill);

// Fills the run of target through (x, y) and everything connected to it.
void FloodSpan(int16_t x, int16_t y, uint8_t target, uint8_t fill);

// First and last column of the run of target-coloured pixels of line y that
// contains x; a pixel at x of another colour gives x + 1 and x - 1.
int16_t ScanLeft(int16_t x, int16_t y, uint8_t target);
int16_t ScanRight(int16_t x, int16_t y, uint8_t target);
