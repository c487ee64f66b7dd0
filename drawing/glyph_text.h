// Text on the graphics screen with the artwork's 4 x 7 font (page 0,
// lines 45..51, glyph of code c at columns 4 * (c - 33)).
#pragma once
#include <cstdint>
#include <string>

constexpr int16_t FontLine = 45;      // first line of the font strip on page 0
constexpr int16_t GlyphWidth = 4;
constexpr int16_t GlyphHeight = 7;
constexpr uint8_t FirstGlyph = 33;    // '!'
constexpr uint8_t LastGlyph = 95;     // '_'

// Draws s with its first character at column x (8-bit pen, taken down to a
// multiple of 4 by the latch copy) and top line y on the work page. Spaces
// advance the pen by 4; codes without a glyph neither draw nor advance.
// The cursor is left to the caller; the coordinates window is not spared.
void DrawText(uint8_t x, int16_t y, const std::string& s);
