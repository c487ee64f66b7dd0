#include "formats/pcx_image.h"

#include <cstring>

#include "formats/pcx.h"

namespace {

uint16_t Word(const uint8_t* header, int at) { return static_cast<uint16_t>(header[at] | (header[at + 1] << 8)); }

}  // namespace

PcxStatus DecodePcx(const uint8_t* data, size_t size, PcxImage& image) {
  image = PcxImage{};
  if (size < kPcxHeaderSize) return PcxStatus::kNotPcx;
  const uint8_t* h = data;
  const int32_t width = static_cast<int32_t>(Word(h, 8)) - Word(h, 4) + 1;
  const int32_t height = static_cast<int32_t>(Word(h, 10)) - Word(h, 6) + 1;
  const int32_t line_bytes = Word(h, 66) < width ? width : Word(h, 66);
  const int32_t planes = h[65] == 0 ? 1 : h[65];
  if (h[2] != 1 || h[3] != 8 || (planes != 1 && planes != 3 && planes != 4) || width < 1 || height < 1)
    return PcxStatus::kNotPcx;
  image.width = width;
  image.height = height;
  image.planes = planes;
  if (static_cast<int64_t>(width) * height > kPcxMaxPixels) return PcxStatus::kTooLarge;
  if (size == kPcxHeaderSize) return PcxStatus::kNoPixels;
  // A run gives at most 63 bytes for two of the file.
  if (static_cast<int64_t>(line_bytes) * planes * height > 32 * static_cast<int64_t>(size - kPcxHeaderSize))
    return PcxStatus::kLargerThanFile;
  image.pixels.assign(static_cast<size_t>(width) * height * planes, 0);

  size_t pos = kPcxHeaderSize;
  int32_t x = 0, plane = 0, y = 0;
  auto emit = [&](uint8_t v) {
    if (x < width && y < height) image.pixels[(static_cast<size_t>(y) * width + x) * planes + plane] = v;
    if (++x >= line_bytes) {
      x = 0;
      if (++plane >= planes) {
        plane = 0;
        ++y;
      }
    }
  };
  while (y < height && pos < size) {
    const uint8_t b = data[pos++];
    if (b >= 0xC0) {
      if (pos >= size) break;
      const uint8_t v = data[pos++];
      for (int n = b & 0x3F; n > 0; --n) emit(v);
    } else {
      emit(b);
    }
  }
  image.lines_decoded = y < height ? y : height;
  if (planes == 1 && size >= kPcxHeaderSize + kPcxPaletteSize + 1) {
    if (data[size - kPcxPaletteSize - 1] == 0x0C) {
      std::memcpy(image.palette, data + size - kPcxPaletteSize, kPcxPaletteSize);
      image.has_palette = true;
    } else {
      image.palette_unmarked = true;
    }
  }
  return PcxStatus::kOk;
}
