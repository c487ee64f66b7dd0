/*
 * Three passes over page 2: the first counts pixels per bank, the second builds the colours as
 * seen and notes whether any pixel lies outside the winning bank, the third writes colour numbers.
 * The bank must be settled first, since both the palette and the test for outside pixels depend on
 * it.
 */
#include "frontends/common/shown_picture.h"

#include <array>

#include "convert/dither.h"

namespace front {

namespace {

constexpr int kPicturePage = 2;
constexpr int kLines = 212;

uint8_t PixelAt(const pc::Vga& vga, int x, int y) {
  // Plane x mod 4, 64 bytes a line, 16 KB of each plane a page.
  return vga.PlaneAt(x & 3, kPicturePage * pc::Vga::kPageBytes + static_cast<uint32_t>(y) * 64 + x / 4);
}

// A 6-bit DAC component as the screen shows it in eight bits.
uint8_t Shown(uint8_t c) { return static_cast<uint8_t>((c << 2) | (c >> 4)); }

}  // namespace

ShownPicture TakeShownPicture(const pc::Vga& vga) {
  ShownPicture out;
  std::array<int, 8> uses{};
  for (int y = 0; y < kLines; ++y) {
    for (int x = 0; x < conv::kMsxWidth; ++x) {
      const uint8_t p = PixelAt(vga, x, y);
      // Index 165 gives (165 - 128) >> 4 = 2, so it counts for bank 2, where it is colour 5.
      if (p >= 128) ++uses[(p - 128) >> 4];
    }
  }
  // Bank 0 also stands when no pixel is 128 or above.
  for (int b = 1; b < 8; ++b) {
    if (uses[b] > uses[out.bank]) out.bank = b;
  }
  const int base = 128 + 16 * out.bank;
  for (int i = 0; i < 16; ++i) {
    // Levels come back from the DAC by integer division by 9.
    const std::array<uint8_t, 3> c = vga.Dac(base + i);
    out.picture.palette[i] = conv::MsxColor{static_cast<uint8_t>(c[0] / 9), static_cast<uint8_t>(c[1] / 9),
                                            static_cast<uint8_t>(c[2] / 9)};
  }
  conv::RgbImage shown(conv::kMsxWidth, kLines);
  bool foreign = false;
  for (int y = 0; y < kLines; ++y) {
    for (int x = 0; x < conv::kMsxWidth; ++x) {
      const uint8_t p = PixelAt(vga, x, y);
      const std::array<uint8_t, 3> c = vga.Dac(p);
      uint8_t* rgb = shown.At(x, y);
      for (int k = 0; k < 3; ++k) rgb[k] = Shown(c[k]);
      foreign |= (p & 0xF0) != base;
    }
  }
  std::vector<uint8_t> nearest;
  // Left empty when every pixel is in the bank; the last pass reads it only for pixels that set
  // foreign.
  if (foreign) nearest = conv::MapToPalette(shown, out.picture.palette, conv::DitherMethod::kNone, 0.0f);
  for (int y = 0; y < kLines; ++y) {
    for (int x = 0; x < conv::kMsxWidth; ++x) {
      const uint8_t p = PixelAt(vga, x, y);
      const size_t i = static_cast<size_t>(y) * conv::kMsxWidth + x;
      out.picture.pixels[i] = (p & 0xF0) == base ? p & 15 : nearest[i];
    }
  }
  return out;
}

}  // namespace front
