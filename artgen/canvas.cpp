/*
 * Paints shapes and text art into a row-by-row byte buffer. Shapes and art both go through Fill to
 * Set, which clips each pixel, so they may hang over the edges. Key packs the character and colour
 * pairs that ArtScaled looks up.
 */
#include <cstring>

#include "artgen/artgen.h"

namespace artgen {

Canvas::Canvas(int width, int height, uint8_t fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, fill) {}

uint8_t Canvas::Get(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Canvas::Set(int x, int y, uint8_t c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * width_ + x] = c;
}

// Both corners are inclusive; swapped ones draw nothing.
void Canvas::Fill(int x1, int y1, int x2, int y2, uint8_t c) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) Set(x, y, c);
}

void Canvas::Frame(int x1, int y1, int x2, int y2, uint8_t c) {
  HLine(x1, x2, y1, c);
  HLine(x1, x2, y2, c);
  VLine(x1, y1, y2, c);
  VLine(x2, y1, y2, c);
}

void Canvas::Bevel(int x1, int y1, int x2, int y2, uint8_t topLeft, uint8_t bottomRight) {
  HLine(x1, x2, y1, topLeft);
  VLine(x1, y1, y2, topLeft);
  // Drawn last, so the top right and bottom left corners take bottomRight.
  HLine(x1, x2, y2, bottomRight);
  VLine(x2, y1, y2, bottomRight);
}

void Canvas::Art(int x, int y, const char* rows, const std::string& key) {
  ArtScaled(x, y, rows, key, 1);
}

void Canvas::ArtScaled(int x, int y, const char* rows, const std::string& key, int scale) {
  int cx = 0, cy = 0;
  for (const char* p = rows; *p; ++p) {
    if (*p == '\n') {
      // Empty lines further down add no row either; a blank row needs some character absent from
      // the key.
      if (cx > 0) ++cy;  // blank leading line of a raw string is skipped
      cx = 0;
      continue;
    }
    for (size_t k = 0; k + 1 < key.size(); k += 2)
      if (key[k] == *p) {
        // With x = 10 and scale 2, column 3 covers 16..17.
        Fill(x + cx * scale, y + cy * scale, x + cx * scale + scale - 1, y + cy * scale + scale - 1,
             static_cast<uint8_t>(key[k + 1]));
        break;
      }
    ++cx;
  }
}

std::string Key(std::initializer_list<std::pair<char, uint8_t>> pairs) {
  std::string k;
  for (auto& p : pairs) {
    k += p.first;
    // Colour 0 survives, as the string is read by size, not to a terminator.
    k += static_cast<char>(p.second);
  }
  return k;
}

}  // namespace artgen
