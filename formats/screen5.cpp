#include "formats/screen5.h"

#include <cstring>

#include "display/palette.h"

void EncodePaletteEntry(uint8_t red, uint8_t green, uint8_t blue, uint8_t entry[2]) {
  entry[0] = static_cast<uint8_t>(DacToLevel(red) * 16 + DacToLevel(blue));
  entry[1] = DacToLevel(green);
}

void DecodePaletteEntry(const uint8_t entry[2], uint8_t& red, uint8_t& green, uint8_t& blue) {
  red = LevelToDac((entry[0] >> 4) & 7);
  blue = LevelToDac(entry[0] & 7);
  green = LevelToDac(entry[1] & 7);
}

void UnpackScreen5Line(const uint8_t* line, uint8_t base, uint8_t* pixels) {
  for (uint16_t x = 0; x < kScreen5LineBytes; ++x) {
    pixels[2 * x] = static_cast<uint8_t>(base + (line[x] >> 4));
    pixels[2 * x + 1] = static_cast<uint8_t>(base + (line[x] & 15));
  }
}

uint16_t Screen5Lines(const uint8_t* buffer, uint16_t bytes_read) {
  if (std::memcmp(buffer + kScreen5PictureBytes, kForeignDataMark, 7) == 0) return 212;
  // The test is made in signed 16-bit arithmetic, as files in the wild were
  // judged by it: from 33024 bytes up the difference is negative and the
  // file counts as a 212-line picture with something behind it.
  const int16_t beyond = static_cast<int16_t>(bytes_read - 256);
  if (beyond > static_cast<int16_t>(kScreen5PictureBytes)) return 256;
  return 212;
}
