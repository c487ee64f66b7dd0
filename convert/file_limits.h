// What a picture's header announces, checked before a decoder allocates for
// it: pixels there, no more than kMaxSourcePixels, and no more than a file
// of this size could hold at its format's greatest compression.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace conv {

// Pictures larger than this many pixels are refused before they are decoded.
inline constexpr int64_t kMaxSourcePixels = int64_t{1} << 26;
// Files larger than this are refused before they are read.
inline constexpr int32_t kMaxSourceFileBytes = int32_t{256} << 20;

// Each false with `error` set ("damaged: no pixels", "too large: W x H pixels",
// "damaged or cut short: a file of N bytes cannot
// hold W x H pixels", ...) when the
// header is no picture to decode. True when it passes, and for a header this
// does not know, which the decoder then judges. The limits, as pixels (or
// bytes of lines) at most for each byte of the file:
//   PNG   the lines' bytes before filtering (at least one bit a pixel and a
//         filter byte a line), 1032 for a byte: deflate's longest match of
//         258 bytes costs at least two bits;
//   JPEG  one 8 x 8 block of each component for each bit;
//   GIF   2731 pixels: a 12-bit code gives at most 4096;
//   TGA   as many bytes as the pixels take, or with runs 128 pixels for a
//         packet of one byte and one pixel;
//   BMP   as many bytes as the lines take, or with runs (RLE8, RLE4) 255
//         pixels for two bytes;
//   PCX   63 bytes of a line for two bytes (formats/pcx_image.h).
bool CheckPngHeader(const uint8_t* data, size_t size, std::string& error);
bool CheckJpegHeader(const uint8_t* data, size_t size, std::string& error);
bool CheckGifHeader(const uint8_t* data, size_t size, std::string& error);
bool CheckTgaHeader(const uint8_t* data, size_t size, std::string& error);
bool CheckBmpHeader(const uint8_t* data, size_t size, std::string& error);

}  // namespace conv
