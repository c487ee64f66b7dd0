// The pixel layer under every shape: single pixels in a pixel mode, spans,
// lines, frames and boxes on the work page. The clipped family drops pixels
// outside the allowed lines of the page and under the coordinates window
// while that window is shown.
#pragma once
#include <cstdint>

// What the shapes keep clear of belongs to the panels above, which fill in
// these hooks when the program is linked (null: nothing to keep clear of).
// Calls the run's ShowCursorHook when there is one (drawing/drawing_state.h);
// the clipped family spares the pixels its ClipHoleHook names.
void ShowCursor(bool visible);

// Pixel modes. Any other value draws nothing.
constexpr uint8_t ModeSet = 0;  // p := c
constexpr uint8_t ModeXor = 1;  // p := p xor c
constexpr uint8_t ModeAnd = 2;  // p := p and c

// One pixel, no clip.
void Plot(int16_t x, int16_t y, uint8_t colour, uint8_t mode);
// One pixel if it lies on the allowed lines of the page and, while the
// coordinates window is shown, outside its 132 x 46 rectangle.
void PlotClipped(int16_t x, int16_t y, uint8_t colour, uint8_t mode);
// Row y from min(x1, x2) to max(x1, x2) in set mode, whole bytes through the
// map mask; no clip, the cursor is left to the caller.
void FillSpan(uint8_t x1, uint8_t y, uint8_t x2, uint8_t colour);

// Bresenham line; hides the cursor and shows it afterwards.
void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, uint8_t mode);
void HLine(int16_t x1, int16_t y, int16_t x2, uint8_t colour, uint8_t mode);
void VLine(int16_t x, int16_t y1, int16_t y2, uint8_t colour, uint8_t mode);
// Outline: edge y1, edge x2, edge y2, edge x1. XOR leaves the corners alone.
void DrawFrame(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, uint8_t mode);
// DrawFrame with the cursor hidden, shown afterwards.
void FrameBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, uint8_t mode);
// Rows y1..y2 (nothing if y1 > y2), each an HLine from x1 to x2.
void FillArea(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, uint8_t mode);
// Filled box on 8-bit coordinates; set mode takes the unclipped FillSpan
// path, which does not spare the coordinates window. Cursor hidden, then shown.
void FillBox(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t colour, uint8_t mode);
