// The block resize tool and its two scalings. A rectangle of the picture is
// captured as a raw block (w x h bytes column by column, without a header)
// and drawn scaled into a second rectangle that the user drags out from an
// anchor point.
#pragma once
#include <cstdint>

// Reads the raw block of the rectangle with its first corner as the top-left:
// w = |x2 - x1| + 1 columns of h = |y2 - y1| + 1 lines, taken from the page
// columns x1 + 1 .. x1 + w (one to the right of the corner) and lines
// y1 .. y1 + h - 1. Addresses run on as in the planar page, so a column past
// 255 is column 0 of the next line. At most `room` bytes are written (whole
// columns); pixels outside the window read as 0.
void GetRawBlock(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t* dest, uint32_t room);

// Opaque scaling of the w x h raw block into columns min + 1 .. max and
// lines min .. max - 1 of the two corners given, never mirrored; nothing when
// the corners share a column or a line.
void StretchBlock(int16_t dx1, int16_t dy1, int16_t dx2, int16_t dy2, int16_t w, int16_t h,
                  const uint8_t* src);

// Transparent scaling: colour 0 (a byte whose low four bits are 0) is left
// out. The width and height are the corners' distances modulo 254, drawn from
// the column right of the left corner and from the top corner's line; a
// second corner left of or above the first mirrors the copy that way.
void StretchBlockLow(int16_t dx1, int16_t dy1, int16_t dx2, int16_t dy2, int16_t w, int16_t h,
                     const uint8_t* src);

// Tool 4: select a rectangle, click the anchor, drag the scaled copy out, a
// left click keeps it, a right click takes it away again.
void ResizeTool();
