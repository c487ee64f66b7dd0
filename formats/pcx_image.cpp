#include "formats/pcx_image.h"

#include <algorithm>
#include <cstring>

#include "formats/byte_runs.h"
#include "formats/pcx.h"

namespace {

uint16_t Word(const uint8_t* header, int at) { return static_cast<uint16_t>(header[at] | (header[at + 1] << 8)); }

// Bytes behind the picture that a short span's write may reach.
constexpr int32_t kSlack = 16;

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
  const size_t count = static_cast<size_t>(width) * height * planes;
  image.pixels.assign(count + kSlack, 0);

  // The decode goes a line's part at a time: a stretch of single pixels up
  // to the next run or the line's end, or the part of a run on this line.
  // Bytes past the width (the padding) are counted, never stored.
  size_t pos = kPcxHeaderSize;
  int32_t x = 0, plane = 0, y = 0;
  uint8_t* const pixels = image.pixels.data();
  auto stored = [&](int32_t n) { return x >= width ? 0 : x + n < width ? n : width - x; };
  auto at = [&] { return pixels + (static_cast<size_t>(y) * width + x) * planes + plane; };
  auto advance = [&](int32_t n) {
    x += n;
    if (x >= line_bytes) {
      x = 0;
      if (++plane >= planes) {
        plane = 0;
        ++y;
      }
    }
  };
  // With one plane the pixels are stored in the order of the file, each
  // span where the last one ended, so a span of up to 16 bytes is written
  // as 16: the bytes past it are the next spans' to write, and what no span
  // wrote is cleared at the end. Most spans of a detailed picture are a
  // few bytes, for which a move of a size known before costs least.
  auto copy = [&](size_t from, int32_t k) {
    uint8_t* to = at();
    if (planes != 1) {
      for (int32_t i = 0; i < k; ++i) to[static_cast<size_t>(i) * planes] = data[from + i];
    } else if (k <= kSlack && from + kSlack <= size) {
      std::memcpy(to, data + from, kSlack);
    } else {
      std::memcpy(to, data + from, static_cast<size_t>(k));
    }
  };
  auto fill = [&](uint8_t v, int32_t k) {
    uint8_t* to = at();
    if (planes != 1) {
      for (int32_t i = 0; i < k; ++i) to[static_cast<size_t>(i) * planes] = v;
    } else if (k <= kSlack) {
      std::memset(to, v, kSlack);
    } else {
      std::memset(to, v, static_cast<size_t>(k));
    }
  };
  while (y < height && pos < size) {
    if (data[pos] < 0xC0) {
      const size_t limit = std::min(size - pos, static_cast<size_t>(line_bytes - x));
      const size_t end = pos + SinglePixelBytes(data + pos, limit);
      const int32_t n = static_cast<int32_t>(end - pos), k = stored(n);
      if (k > 0) copy(pos, k);
      pos = end;
      advance(n);
      continue;
    }
    const int32_t run = data[pos++] & 0x3F;
    if (pos >= size) break;
    const uint8_t v = data[pos++];
    for (int32_t n = run; n > 0 && y < height;) {
      const int32_t part = std::min(n, line_bytes - x), k = stored(part);
      if (k > 0) fill(v, k);
      n -= part;
      advance(part);
    }
  }
  if (planes == 1 && y < height) {
    const size_t frontier = static_cast<size_t>(y) * width + std::min(x, width);
    std::memset(pixels + frontier, 0, count - frontier);
  }
  image.pixels.resize(count);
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
