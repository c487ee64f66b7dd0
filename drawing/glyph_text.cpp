// Text from the artwork's font strip, one latch copy per glyph.
#include "drawing/glyph_text.h"

#include "display/display_state.h"
#include "display/pages.h"

void DrawText(uint8_t x, int16_t y, const std::string& s) {
  // The copy needs a destination line on the allowed lines of the page;
  // text placed elsewhere would be cut to nothing, so it is not drawn.
  if (y < 0 || y >= Display().PageLines) return;
  unsigned pen = x;
  for (unsigned char c : s) {
    // The pen is 8-bit: characters that would start past column 255 are
    // dropped rather than wrapped onto the left of the line.
    if (pen > 255) break;
    if (c == ' ') {
      pen += GlyphWidth;
    } else if (c >= FirstGlyph && c <= LastGlyph) {
      // The latch copy moves whole groups of four pixels, so a pen that is
      // not a multiple of 4 lands on the group it lies in.
      CopyArea(static_cast<int16_t>(GlyphWidth * (c - FirstGlyph)), FontLine, GlyphWidth, GlyphHeight,
               static_cast<int16_t>(pen), y, 0, Display().WorkPage);
      pen += GlyphWidth;
    }
    // Any other code has no glyph: nothing is drawn and the pen stays.
  }
}
