// A PCX picture decoded whole in memory, by the rules of the PCX loader
// (formats/pcx.h): 8 bits per pixel, run-length encoded, runs that may carry
// on into the next line, the padding bytes of a line past its width
// skipped. One plane gives palette values, with the 256-colour palette in
// the file's last 768 bytes behind a 0Ch byte; three planes (red, green, blue) or four (and
// alpha) give true colour, each line holding the planes one after another,
// each plane BytesPerLine long, the runs crossing from plane to plane.
// For the converter and for pictures the file window brings in as a bank's
// picture; the start-up's artwork goes straight to video memory instead.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct PcxImage {
  int32_t width = 0;
  int32_t height = 0;
  int32_t planes = 1;            // 1: palette values; 3: red, green, blue; 4: and alpha
  std::vector<uint8_t> pixels;   // width x height x planes, line by line, a pixel's
                                 // components together; 0 where the data ran out
  uint8_t palette[768] = {};     // red, green, blue 0..255 for each value (one plane)
  bool has_palette = false;      // the file ends in 0Ch and 768 bytes behind its header
  bool palette_unmarked = false; // it holds the 768 bytes, but no 0Ch in front of them
  int32_t lines_decoded = 0;     // complete lines; less than height for a file cut short
};

enum class PcxStatus {
  kOk,
  kNotPcx,          // shorter than a header, or not 8-bit run-length of 1, 3 or 4 planes
  kTooLarge,        // more than kPcxMaxPixels
  kNoPixels,        // the header is followed by no pixel data
  kLargerThanFile,  // more bytes of lines than the file's runs could give (63 for two bytes)
};

inline constexpr int64_t kPcxMaxPixels = int64_t{1} << 26;

PcxStatus DecodePcx(const uint8_t* data, size_t size, PcxImage& image);
