/*
 * Turns MSX screen-5 files into colour numbers, one a byte, and back into packed form. Reading
 * copies the body into a zeroed buffer, asks Screen5Lines for the height, unpacks the pixels and
 * then looks for a palette. Writing chooses the body size from the height and the palette flag.
 * Palettes pass through as raw file bytes, never converted to colours here.
 */
#include "formats/screen5_image.h"

#include <algorithm>
#include <cstring>

#include "formats/screen5.h"

namespace {

uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

}  // namespace

Screen5Status ReadScreen5Image(const uint8_t* file, size_t size, Screen5Image& image) {
  image = Screen5Image{};
  const size_t count = size > kBsaveHeaderSize ? std::min(size - kBsaveHeaderSize, kScreen5ReadLimit) : 0;
  // The end address is inclusive: start 0000h and end 007Fh declare 128 bytes, so a body of
  // exactly 128 bytes, one line, is accepted.
  if (count < kScreen5PictureBytes) {
    // Short files are whole only when their header says so: a BSAVE of
    // fewer lines.
    const bool complete = size >= kBsaveHeaderSize && file[0] == 0xFE && Word(file + 3) >= Word(file + 1) &&
                          size_t{Word(file + 3)} - Word(file + 1) + 1 == count && count > 0;
    if (!complete) return Screen5Status::kTruncated;
  }
  // Zero behind the data, with room for the mark that Screen5Lines looks
  // for behind line 211.
  std::vector<uint8_t> buffer(std::max(count, size_t{kScreen5PictureBytes} * 256 / 212 + 64), 0);
  if (count > 0) std::memcpy(buffer.data(), file + kBsaveHeaderSize, count);
  // The read limit keeps count at 65501 or less, so the cast to 16 bits loses nothing.
  image.lines = Screen5Lines(buffer.data(), static_cast<uint16_t>(count));
  image.pixels.resize(size_t{256} * image.lines);
  // The buffer has at least 32832 bytes and 256 lines take 32768, so i / 2 stays inside it even
  // for a short file.
  for (size_t i = 0; i < image.pixels.size(); i += 2) {
    const uint8_t b = buffer[i / 2];
    image.pixels[i] = b >> 4;
    image.pixels[i + 1] = b & 15;
  }
  // This test comes first because a body long enough for it, 30368 bytes, would pass the second
  // one too.
  if (count >= kVramPaletteOffset + kScreen5PaletteBytes) {
    std::memcpy(image.palette, buffer.data() + kVramPaletteOffset, kScreen5PaletteBytes);
    image.has_palette = true;
  } else if (count >= kScreen5PictureBytes + kScreen5PaletteBytes) {
    std::memcpy(image.palette, buffer.data() + count - kScreen5PaletteBytes, kScreen5PaletteBytes);
    image.has_palette = true;
  }
  return Screen5Status::kOk;
}

std::vector<uint8_t> WriteScreen5Image(const Screen5Image& image, bool with_palette) {
  const bool tall = image.lines == 256;
  size_t body;
  if (with_palette) {
    body = tall ? kVramPaletteOffset + kScreen5PaletteBytes : kScreen5PictureBytes + kScreen5PaletteBytes;
  } else {
    body = tall ? size_t{kScreen5LineBytes} * 256 : kScreen5PictureBytes;
  }
  std::vector<uint8_t> file(kBsaveHeaderSize + body, 0);
  std::memcpy(file.data(), BsaveHeader, kBsaveHeaderSize);
  if (tall && !with_palette) {
    file[3] = 0xFF;  // the end address of this dump is 7FFFh
    file[4] = 0x7F;
  }
  const size_t pixel_bytes = with_palette ? body - kScreen5PaletteBytes : body;
  // A picture with fewer pixels than the body has room for leaves the remaining bytes 0.
  for (size_t x = 0; x < pixel_bytes && 2 * x + 1 < image.pixels.size(); ++x) {
    file[kBsaveHeaderSize + x] = static_cast<uint8_t>((image.pixels[2 * x] & 15) << 4 | (image.pixels[2 * x + 1] & 15));
  }
  if (with_palette) std::memcpy(&file[kBsaveHeaderSize + pixel_bytes], image.palette, kScreen5PaletteBytes);
  return file;
}

bool ReadPl5(const uint8_t* file, size_t size, uint8_t palette[32]) {
  if (size < kPl5Bytes) return false;
  std::memcpy(palette, file, kScreen5PaletteBytes);
  return true;
}

std::vector<uint8_t> WritePl5(const uint8_t palette[32]) {
  std::vector<uint8_t> file(kPl5Bytes);
  for (size_t k = 0; k < kPl5Bytes; k += kScreen5PaletteBytes) std::memcpy(&file[k], palette, kScreen5PaletteBytes);
  return file;
}
