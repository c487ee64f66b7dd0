// A Windows or OS/2 BMP file's header, and the run-length encoded ones
// (RLE8: 8 bits a pixel, RLE4: 4) decoded whole in memory. Uncompressed
// BMPs are left to the caller's general decoder; the header says what the
// pixels would cost before anything is allocated for them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct BmpHeader {
  int32_t width = 0;
  int32_t height = 0;            // always positive; see top_down
  bool top_down = false;         // the first line in the file is the top one
  int bits = 0;                  // bits a pixel: 1, 4, 8, 16, 24 or 32
  uint32_t compression = 0;      // 0 none, 1 RLE8, 2 RLE4, 3 bit fields, others
  uint32_t pixel_offset = 0;     // where the pixel data starts
  int colors = 0;                // entries of the colour table (0..256)
  uint8_t table[256][3] = {};    // red, green, blue of each entry
};

enum class BmpStatus {
  kOk,
  kNotBmp,         // no "BM", or a header shorter than its kind
  kNoPixels,       // a width or height of 0
  kTooLarge,       // more than kBmpMaxPixels
  kLargerThanFile, // more pixels than the file's bytes could hold
  kUnsupported,    // a compression or depth this code does not read
};

inline constexpr int64_t kBmpMaxPixels = int64_t{1} << 26;

// Reads and checks the header: a picture whose uncompressed lines would
// need more bytes than the file holds behind its header, or whose runs
// could not fill it (a run gives at most 255 pixels for two bytes), is
// kLargerThanFile.
BmpStatus ReadBmpHeader(const uint8_t* data, size_t size, BmpHeader& header);

inline bool IsRunLengthBmp(const BmpHeader& h) {
  return (h.compression == 1 && h.bits == 8) || (h.compression == 2 && h.bits == 4);
}

// The pixels of an RLE8 or RLE4 file as entry numbers, top line first.
// Pixels the runs skip (a jump, a line or the picture ended early) are 0.
// False when the data ends before the end-of-picture code and before the
// last line is reached: the file was cut short.
bool DecodeRunLengthBmp(const uint8_t* data, size_t size, const BmpHeader& header, std::vector<uint8_t>& index);
