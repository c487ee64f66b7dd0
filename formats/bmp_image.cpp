/*
 * Checks a BMP header against the file's size, so that a caller can refuse a picture before
 * allocating for it, and unpacks run-length data into one entry number per pixel. ReadBmpHeader
 * fills the header in stages, so after a failure only the fields it had reached hold values.
 * DecodeRunLengthBmp takes size, depth, line order and data offset from that header without
 * checking them again, so call it only after kOk and when IsRunLengthBmp holds.
 */
#include "formats/bmp_image.h"

#include <algorithm>

namespace {

uint32_t U16(const uint8_t* p) { return static_cast<uint32_t>(p[0] | p[1] << 8); }
// Each byte is widened before its shift: a top byte of 80h or more would otherwise reach the sign
// bit of an int.
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

BmpStatus ReadBmpHeader(const uint8_t* data, size_t size, BmpHeader& h) {
  h = BmpHeader{};
  if (size < 18 || data[0] != 'B' || data[1] != 'M') return BmpStatus::kNotBmp;
  const uint32_t info = U32(data + 14);
  int64_t width, height;
  size_t entry_size;
  if (info == 12) {
    if (size < 26) return BmpStatus::kNotBmp;
    width = U16(data + 18);
    height = U16(data + 20);
    h.bits = static_cast<int>(U16(data + 24));
    entry_size = 3;
  } else if (info >= 40 && info <= 256) {
    if (size < 14 + static_cast<size_t>(info)) return BmpStatus::kNotBmp;
    width = static_cast<int32_t>(U32(data + 18));
    height = static_cast<int32_t>(U32(data + 22));
    h.bits = static_cast<int>(U16(data + 28));
    h.compression = U32(data + 30);
    const uint32_t used = U32(data + 46);
    if (used != 0) h.colors = static_cast<int>(std::min<uint32_t>(used, 256));
    entry_size = 4;
  } else {
    return BmpStatus::kNotBmp;
  }
  // Negating INT32_MIN gives 2147483648, one more than h.height can hold.
  if (width < 0 || height == INT32_MIN) return BmpStatus::kNotBmp;
  h.top_down = height < 0;
  if (height < 0) height = -height;
  h.width = static_cast<int32_t>(width);
  h.height = static_cast<int32_t>(height);
  if (width == 0 || height == 0) return BmpStatus::kNoPixels;
  if (width * height > kBmpMaxPixels) return BmpStatus::kTooLarge;
  h.pixel_offset = U32(data + 10);

  if (h.bits <= 8 && h.colors == 0) h.colors = 1 << std::clamp(h.bits, 0, 8);
  // The table behind the header, as much of it as the file holds (bit
  // fields masks first, for a header of 40 bytes).
  size_t at = 14 + info + (info == 40 && (h.compression == 3 || h.compression == 6) ? 12 : 0);
  int read = 0;
  // A pixel offset that lies before the table makes the limit `at` itself, so no entry is read.
  for (; read < h.colors && at + entry_size <= size && at + entry_size <= std::max<size_t>(h.pixel_offset, at);
       ++read, at += entry_size) {
    h.table[read][0] = data[at + 2];
    h.table[read][1] = data[at + 1];
    h.table[read][2] = data[at];
  }
  if (h.bits <= 8) h.colors = read;

  // This also keeps the subtraction below from wrapping.
  if (h.pixel_offset >= size) return BmpStatus::kLargerThanFile;
  const uint64_t available = size - h.pixel_offset;
  const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  if (IsRunLengthBmp(h)) {
    if (pixels > 255 * ((available + 1) / 2)) return BmpStatus::kLargerThanFile;
  } else if (h.compression == 0 || h.compression == 3 || h.compression == 6) {
    if (h.bits != 1 && h.bits != 4 && h.bits != 8 && h.bits != 16 && h.bits != 24 && h.bits != 32)
      return BmpStatus::kUnsupported;
    const uint64_t line = (static_cast<uint64_t>(width) * h.bits + 7) / 8;
    const uint64_t stride = (line + 3) / 4 * 4;
    // The last line may lack its padding: two lines of 3 pixels at 24 bits need 12 + 9 = 21 bytes,
    // not 24.
    if (stride * (static_cast<uint64_t>(height) - 1) + line > available) return BmpStatus::kLargerThanFile;
  } else {
    return BmpStatus::kUnsupported;
  }
  return BmpStatus::kOk;
}

bool DecodeRunLengthBmp(const uint8_t* data, size_t size, const BmpHeader& h, std::vector<uint8_t>& index) {
  const int64_t w = h.width, lines = h.height;
  index.assign(static_cast<size_t>(w * lines), 0);
  const bool four = h.bits == 4;
  int64_t x = 0, row = 0;  // row: lines from the first one in the file
  // x moves on even where nothing is stored, so values past the right edge are dropped instead of
  // spilling into the next line.
  auto put = [&](uint8_t v) {
    if (x < w && row < lines) {
      const int64_t y = h.top_down ? row : lines - 1 - row;
      index[static_cast<size_t>(y * w + x)] = v;
    }
    ++x;
  };
  size_t pos = h.pixel_offset;
  bool ended = false;
  while (!ended && row < lines && pos + 2 <= size) {
    const uint8_t n = data[pos], c = data[pos + 1];
    pos += 2;
    if (n > 0) {
      // A run: one value, or two alternating in four bits.
      for (int i = 0; i < n && x < w; ++i) put(four ? (i & 1 ? c & 15 : c >> 4) : c);
    } else if (c == 0) {
      x = 0;
      ++row;
    } else if (c == 1) {
      ended = true;
    } else if (c == 2) {
      if (pos + 2 > size) break;
      x += data[pos];
      row += data[pos + 1];
      pos += 2;
    } else {
      // So many values as they stand, padded to a word.
      const size_t bytes = four ? (c + 1u) / 2 : c;
      if (pos + bytes > size) {
        pos = size;
        break;
      }
      for (int i = 0; i < c; ++i) put(four ? (i & 1 ? data[pos + i / 2] & 15 : data[pos + i / 2] >> 4) : data[pos + i]);
      pos += (bytes + 1) & ~size_t{1};
    }
  }
  // Without the end code, a last line filled to its width still counts as a whole picture.
  return ended || row >= lines || (row == lines - 1 && x >= w);
}
