#include "artgen/artgen.h"

namespace artgen {

namespace {
void Word(std::vector<uint8_t>& out, size_t at, int v) {
  out[at] = static_cast<uint8_t>(v & 0xFF);
  out[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}
// A 6-bit DAC component as the 8-bit value of the file: the loader divides
// by 4, so (c << 2) | (c >> 4) gives c back exactly and shows full white as 255.
uint8_t Component(uint8_t c) { return static_cast<uint8_t>((c << 2) | (c >> 4)); }
}  // namespace

std::vector<uint8_t> EncodePcx(const Canvas& cv, const Palette& pal) {
  std::vector<uint8_t> out(128, 0);
  out[0] = 0x0A;  // manufacturer
  out[1] = 5;     // version 3.0 and later: 256-colour palette at the end
  out[2] = 1;     // run-length
  out[3] = 8;     // bits per pixel
  Word(out, 4, 0);
  Word(out, 6, 0);
  Word(out, 8, cv.Width() - 1);
  Word(out, 10, cv.Height() - 1);
  Word(out, 12, 72);
  Word(out, 14, 72);
  out[65] = 1;                    // colour planes
  Word(out, 66, cv.Width());      // bytes per line: the width is even, no padding
  Word(out, 68, 1);               // palette: colour
  Word(out, 70, cv.Width());
  Word(out, 72, cv.Height());
  // Runs never cross a line end, as the format asks (readers that decode line
  // by line depend on it).
  for (int y = 0; y < cv.Height(); ++y) {
    int x = 0;
    while (x < cv.Width()) {
      uint8_t v = cv.Get(x, y);
      int n = 1;
      while (x + n < cv.Width() && n < 63 && cv.Get(x + n, y) == v) ++n;
      if (n > 1 || v >= 0xC0) out.push_back(static_cast<uint8_t>(0xC0 | n));
      out.push_back(v);
      x += n;
    }
  }
  out.push_back(0x0C);
  for (const Rgb& c : pal) {
    out.push_back(Component(c.R));
    out.push_back(Component(c.G));
    out.push_back(Component(c.B));
  }
  return out;
}

}  // namespace artgen
