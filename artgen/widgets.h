// Drawing helpers for the panels: windows, buttons, fields and symbols, all
// at an offset, so each panel is drawn in its own coordinates.
#pragma once
#include <string>

#include "artgen/artgen.h"
#include "artgen/colors.h"
#include "panels/buttons.h"

namespace artgen {

class View {
 public:
  View(Canvas& cv, int ox, int oy) : cv_(cv), ox_(ox), oy_(oy) {}
  Canvas& canvas() { return cv_; }
  int ox() const { return ox_; }
  int oy() const { return oy_; }

  void Set(int x, int y, uint8_t c) { cv_.Set(ox_ + x, oy_ + y, c); }
  uint8_t Get(int x, int y) const { return cv_.Get(ox_ + x, oy_ + y); }
  void Fill(int x1, int y1, int x2, int y2, uint8_t c) { cv_.Fill(ox_ + x1, oy_ + y1, ox_ + x2, oy_ + y2, c); }
  void HLine(int x1, int x2, int y, uint8_t c) { Fill(x1, y, x2, y, c); }
  void VLine(int x, int y1, int y2, uint8_t c) { Fill(x, y1, x, y2, c); }
  void Frame(int x1, int y1, int x2, int y2, uint8_t c) { cv_.Frame(ox_ + x1, oy_ + y1, ox_ + x2, oy_ + y2, c); }
  void Bevel(int x1, int y1, int x2, int y2, uint8_t tl, uint8_t br) {
    cv_.Bevel(ox_ + x1, oy_ + y1, ox_ + x2, oy_ + y2, tl, br);
  }
  void Art(int x, int y, const char* rows, const std::string& key) { cv_.Art(ox_ + x, oy_ + y, rows, key); }
  int Text(int x, int y, const std::string& s, uint8_t ink = col::Ink) {
    return artgen::Text(cv_, ox_ + x, oy_ + y, s, ink) - ox_;
  }
  void TextCentred(int x1, int y1, int x2, int y2, const std::string& s, uint8_t ink = col::Ink) {
    artgen::TextCentred(cv_, ox_ + x1, oy_ + y1, ox_ + x2, oy_ + y2, s, ink);
  }
  // Text with a light copy one pixel below and right: engraved in the face.
  void Engraved(int x, int y, const std::string& s, uint8_t ink = col::Ink);

  // A window: outline, light top-left edge, shadow bottom-right edge, face.
  void Window(int x1, int y1, int x2, int y2, uint8_t face = col::Face);
  // A field let into the face: shadow top-left, light bottom-right.
  void Sunken(int x1, int y1, int x2, int y2) { Bevel(x1, y1, x2, y2, col::Shadow, col::Light); }
  void Raised(int x1, int y1, int x2, int y2) { Bevel(x1, y1, x2, y2, col::Light, col::Shadow); }
  // A push button filling the button's rectangle exactly: outline, bevel,
  // face; the line around it stays the panel face (the erase colour), so
  // the highlight frame drawn there and erased again leaves no trace.
  void Button(const TButton& b, const std::string& label = "");
  void Button(int x1, int y1, int x2, int y2, const std::string& label = "");
  // The box a radio mark is put into: mark at (x, y), 5 x 4.
  void RadioBox(int x, int y, bool on);
  // Symbols centred in a rectangle.
  enum Dir { Up, Down, Left, Right };
  void Arrow(int x1, int y1, int x2, int y2, Dir d, uint8_t c = col::Ink);
  void Plus(int x1, int y1, int x2, int y2, uint8_t c = col::Ink);
  void Minus(int x1, int y1, int x2, int y2, uint8_t c = col::Ink);

 private:
  Canvas& cv_;
  int ox_, oy_;
};

// The radio marks (artwork pixels of the on and off mark, 5 x 4).
void DrawRadioMark(Canvas& cv, int x, int y, bool on);

}  // namespace artgen
