// The pictures the converter works on: true-colour images as they come
// from a file, and the screen-5 picture they become (256 pixels a line,
// 212 or 256 lines, colour numbers 0..15 with a palette of 16 MSX colours).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace conv {

// Three MSX levels 0..7.
struct MsxColor {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const MsxColor&, const MsxColor&) = default;
};
using MsxPalette = std::array<MsxColor, 16>;

// 8-bit sRGB, three bytes a pixel, rows top down.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;

  RgbImage() = default;
  RgbImage(int w, int h) : width(w), height(h), rgb(static_cast<size_t>(w) * h * 3) {}
  const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
  uint8_t* At(int x, int y) { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

// A picture with a colour table of its own (PCX, palette PNG, GIF): the
// indices as the file holds them and the table's 8-bit colours.
struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> index;
  std::vector<std::array<uint8_t, 3>> colors;  // at most 256 entries
};

// The colour of every value of an indexed picture: black past its table.
inline std::array<std::array<uint8_t, 3>, 256> IndexedColours(const IndexedImage& image) {
  std::array<std::array<uint8_t, 3>, 256> table{};
  for (size_t v = 0; v < image.colors.size() && v < 256; ++v) table[v] = image.colors[v];
  return table;
}

inline constexpr int kMsxWidth = 256;

// A screen-5 picture: colour number 0..15 for each of 256 x lines pixels.
struct MsxPicture {
  int lines = 212;
  std::vector<uint8_t> pixels = std::vector<uint8_t>(kMsxWidth * 212);
  MsxPalette palette{};

  explicit MsxPicture(int line_count = 212)
      : lines(line_count), pixels(static_cast<size_t>(kMsxWidth) * line_count) {}
};

}  // namespace conv
