/*
 * Reads just enough of a header to learn the announced width and height, works out whether a file
 * of this size could hold them, and leaves the verdict and its wording to Judge. A signature or
 * type that a check does not know passes, so that the decoder decides. BMP fields come from
 * ReadBmpHeader; for the other formats the bytes are picked out here, after a test of the size.
 */
#include "convert/file_limits.h"

#include <cstring>

#include "formats/bmp_image.h"

namespace conv {

namespace {

uint32_t Be16(const uint8_t* p) { return static_cast<uint32_t>(p[0] << 8 | p[1]); }
uint32_t Be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
         p[3];
}
uint32_t Le16(const uint8_t* p) { return static_cast<uint32_t>(p[0] | p[1] << 8); }

std::string Size(uint64_t w, uint64_t h) { return std::to_string(w) + " x " + std::to_string(h) + " pixels"; }

// The common verdicts: no pixels, too many, more than the file can hold.
bool Judge(uint64_t w, uint64_t h, bool fits, size_t size, std::string& error) {
  if (w == 0 || h == 0) {
    error = "damaged: no pixels";
    return false;
  }
  if (w * h > static_cast<uint64_t>(kMaxSourcePixels)) {
    error = "too large: " + Size(w, h);
    return false;
  }
  // Reached only when w * h is within the limit, so it does not matter if a caller's own product
  // wrapped for huge sizes: those were refused above.
  if (!fits) {
    error = "damaged or cut short: a file of " + std::to_string(size) + " bytes cannot hold " + Size(w, h);
    return false;
  }
  return true;
}

bool CheckPng(const uint8_t* d, size_t size, std::string& error) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size < 8 || std::memcmp(d, kSignature, 8) != 0) return true;
  // The 33 bytes are the signature's 8 and the 25 of the whole IHDR chunk. The text set here can
  // stay behind on a pass, so the returned value is the verdict, not `error`.
  if (size < 33 || std::memcmp(d + 12, "IHDR", 4) != 0) {
    error = "truncated: the header ends early";
    return size >= 33;  // another first chunk: libpng names the fault
  }
  const uint64_t w = Be32(d + 16), h = Be32(d + 20);
  const unsigned depth = d[24], type = d[25];
  const unsigned channels = type == 2 ? 3 : type == 4 ? 2 : type == 6 ? 4 : 1;
  // A filter byte, then the pixels' bits rounded up to bytes. 8000 x 8000 in 8-bit RGB has lines
  // of 24001 bytes, 192008000 in all, so the file needs at least 186055 bytes.
  const uint64_t line = 1 + (w * channels * (depth == 0 ? 1 : depth) + 7) / 8;
  if (w > (uint64_t{1} << 31) || h > (uint64_t{1} << 31)) return Judge(w, h, false, size, error);
  return Judge(w, h, line * h <= 1032 * static_cast<uint64_t>(size), size, error);
}

bool CheckJpeg(const uint8_t* d, size_t size, std::string& error) {
  if (size < 3 || d[0] != 0xFF || d[1] != 0xD8) return true;
  size_t pos = 2;
  while (pos + 4 <= size) {
    if (d[pos] != 0xFF) return true;  // not a marker: the decoder judges
    const uint8_t m = d[pos + 1];
    if (m == 0xFF) {
      ++pos;
      continue;
    }
    if (m == 0x01 || (m >= 0xD0 && m <= 0xD7)) {
      pos += 2;
      continue;
    }
    if (m == 0xDA || m == 0xD9) return true;  // scan or end before a frame header
    // C4, C8 and CC lie in the range of the frame headers but are none. In a frame header the
    // height comes before the width. 1920 x 1080 makes 240 x 135 = 32400 blocks, which need 4050
    // bytes.
    if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
      if (pos + 9 > size) break;
      const uint64_t h = Be16(d + pos + 5), w = Be16(d + pos + 7);
      const uint64_t blocks = (w + 7) / 8 * ((h + 7) / 8);
      return Judge(w, h, blocks <= 8 * static_cast<uint64_t>(size), size, error);
    }
    // The length counts its own two bytes but not the marker's. Even a length of 0 moves on by
    // two, so the walk ends.
    pos += 2 + Be16(d + pos + 2);
  }
  error = "truncated: the header ends early";
  return false;
}

bool CheckGif(const uint8_t* d, size_t size, std::string& error) {
  if (size < 6 || std::memcmp(d, "GIF8", 4) != 0) return true;
  if (size < 13) {
    error = "truncated: the header ends early";
    return false;
  }
  const uint64_t w = Le16(d + 6), h = Le16(d + 8);
  return Judge(w, h, w * h <= 2731 * static_cast<uint64_t>(size), size, error);
}

bool CheckTga(const uint8_t* d, size_t size, std::string& error) {
  if (size < 18) {
    error = "truncated: the header ends early";
    return false;
  }
  const unsigned type = d[2];
  const bool runs = type == 9 || type == 10 || type == 11;
  if (!runs && type != 1 && type != 2 && type != 3) return true;
  const uint64_t w = Le16(d + 12), h = Le16(d + 14);
  const uint64_t pixel_bytes = (d[16] + 7u) / 8 == 0 ? 1 : (d[16] + 7u) / 8;
  const uint64_t map = d[1] != 0 ? Le16(d + 5) * ((d[7] + 7u) / 8) : 0;
  const uint64_t before = 18 + d[0] + map;
  // `before` can exceed the file size, and the unsigned difference would then wrap to a huge
  // number.
  const uint64_t available = size > before ? size - before : 0;
  // With 24-bit pixels a run packet takes 4 bytes, so 1000 bytes hold up to 32000 pixels.
  const bool fits = runs ? w * h <= 128 * available / (1 + pixel_bytes) : w * h * pixel_bytes <= available;
  return Judge(w, h, fits, size, error);
}

bool CheckBmp(const uint8_t* d, size_t size, std::string& error) {
  BmpHeader h;
  switch (ReadBmpHeader(d, size, h)) {
    case BmpStatus::kOk:
    case BmpStatus::kNotBmp:
    case BmpStatus::kUnsupported:
      return true;  // stb_image reads it or names the fault
    case BmpStatus::kNoPixels:
      // Zeros in place of the sizes lead Judge straight to its message for no pixels.
      return Judge(0, 0, true, size, error);
    case BmpStatus::kTooLarge:
      return Judge(static_cast<uint64_t>(h.width), static_cast<uint64_t>(h.height), true, size, error);
    case BmpStatus::kLargerThanFile:
      return Judge(static_cast<uint64_t>(h.width), static_cast<uint64_t>(h.height), false, size, error);
  }
  return true;
}

}  // namespace

bool CheckPngHeader(const uint8_t* data, size_t size, std::string& error) { return CheckPng(data, size, error); }
bool CheckJpegHeader(const uint8_t* data, size_t size, std::string& error) { return CheckJpeg(data, size, error); }
bool CheckGifHeader(const uint8_t* data, size_t size, std::string& error) { return CheckGif(data, size, error); }
bool CheckTgaHeader(const uint8_t* data, size_t size, std::string& error) { return CheckTga(data, size, error); }
bool CheckBmpHeader(const uint8_t* data, size_t size, std::string& error) { return CheckBmp(data, size, error); }

}  // namespace conv
