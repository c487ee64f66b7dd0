// The artwork generator: draws PIQMENU.PCX (the interface artwork) and
// PIQ.PCX (the title picture) from the text art and the program's own layout
// constants, and writes them as 8-bit run-length PCX files.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "display/artwork.h"

namespace artgen {

// One palette entry as the DAC holds it: 6-bit components.
struct Rgb {
  uint8_t R = 0, G = 0, B = 0;
};
using Palette = std::array<Rgb, 256>;

// An 8-bit picture of palette indices.
class Canvas {
 public:
  Canvas(int width, int height, uint8_t fill = 0);
  int Width() const { return width_; }
  int Height() const { return height_; }
  uint8_t Get(int x, int y) const;
  void Set(int x, int y, uint8_t c);  // outside the canvas: ignored
  const std::vector<uint8_t>& Pixels() const { return pixels_; }

  void Fill(int x1, int y1, int x2, int y2, uint8_t c);
  void Fill(const ArtRect& r, uint8_t c) { Fill(r.X1, r.Y1, r.X2, r.Y2, c); }
  void HLine(int x1, int x2, int y, uint8_t c) { Fill(x1, y, x2, y, c); }
  void VLine(int x, int y1, int y2, uint8_t c) { Fill(x, y1, x, y2, c); }
  void Frame(int x1, int y1, int x2, int y2, uint8_t c);
  // Top and left edges in one colour, bottom and right in another.
  void Bevel(int x1, int y1, int x2, int y2, uint8_t topLeft, uint8_t bottomRight);
  // Text art: one string per row, each character looked up in the key
  // ("c=index" pairs as a string of pairs, e.g. "B\x45W\x43"); characters not
  // in the key leave the canvas alone.
  void Art(int x, int y, const char* rows, const std::string& key);
  // The same art scaled by an integer factor.
  void ArtScaled(int x, int y, const char* rows, const std::string& key, int scale);

 private:
  int width_, height_;
  std::vector<uint8_t> pixels_;
};

// Builds a key for Canvas::Art from characters and colours.
std::string Key(std::initializer_list<std::pair<char, uint8_t>> pairs);

// The program's 4 x 7 font: glyph bitmaps for codes 33..95 (row 0 empty,
// capitals on rows 1..5, descenders on row 6; columns 0..2, column 3 empty).
bool GlyphPixel(uint8_t c, int x, int y);
// Draws the ink of s with the top of its first cell at (x, y); 4 columns a
// character, spaces advance. Returns the column after the text.
int Text(Canvas& cv, int x, int y, const std::string& s, uint8_t ink);
int TextWidth(const std::string& s);  // columns of ink from the first to the last
// Text centred in a rectangle (ink box centred; cell top computed).
void TextCentred(Canvas& cv, int x1, int y1, int x2, int y2, const std::string& s, uint8_t ink);
// Text scaled by an integer factor (for logos).
int TextScaled(Canvas& cv, int x, int y, const std::string& s, uint8_t ink, int scale);

// The palettes.
Palette MenuPalette();
Palette TitlePalette();

// The two pictures.
Canvas MenuArtwork();
Canvas TitlePicture();

// PCX version 5, 8 bits, one plane, run-length, 256-colour palette at the end.
std::vector<uint8_t> EncodePcx(const Canvas& cv, const Palette& pal);

}  // namespace artgen
