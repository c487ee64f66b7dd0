#include "artgen/widgets.h"

namespace artgen {

using namespace col;

void View::Engraved(int x, int y, const std::string& s, uint8_t ink) {
  Text(x + 1, y + 1, s, Light);
  Text(x, y, s, ink);
}

void View::Window(int x1, int y1, int x2, int y2, uint8_t face) {
  Fill(x1, y1, x2, y2, face);
  Frame(x1, y1, x2, y2, Outline);
  Raised(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
}

void View::Button(const TButton& b, const std::string& label) { Button(b.X1, b.Y1, b.X2, b.Y2, label); }

void View::Button(int x1, int y1, int x2, int y2, const std::string& label) {
  Fill(x1, y1, x2, y2, ButtonFace);
  Frame(x1, y1, x2, y2, Outline);
  Raised(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
  // The outline's corners are left to the face around it: a softer edge.
  Set(x1, y1, Face);
  Set(x2, y1, Face);
  Set(x1, y2, Face);
  Set(x2, y2, Face);
  if (!label.empty()) TextCentred(x1 + 2, y1 + 2, x2 - 2, y2 - 2, label);
}

void DrawRadioMark(Canvas& cv, int x, int y, bool on) {
  cv.Fill(x, y, x + 4, y + 3, RadioInside);
  if (on) {
    cv.Fill(x + 1, y, x + 3, y + 3, Ink);
    cv.Fill(x, y + 1, x + 4, y + 2, Ink);
    cv.Set(x + 1, y + 1, LightGrey);
  }
}

void View::RadioBox(int x, int y, bool on) {
  // A 7 x 6 box let into the face: its inside is the 5 x 4 mark.
  Bevel(x - 1, y - 1, x + 5, y + 4, Shadow, Light);
  DrawRadioMark(cv_, ox_ + x, oy_ + y, on);
}

void View::Arrow(int x1, int y1, int x2, int y2, Dir d, uint8_t c) {
  // A solid triangle, five across at its base and three deep.
  int cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  for (int i = 0; i < 3; ++i) {
    switch (d) {
      case Up: HLine(cx - i, cx + i, cy - 1 + i, c); break;
      case Down: HLine(cx - i, cx + i, cy + 1 - i, c); break;
      case Left: VLine(cx - 1 + i, cy - i, cy + i, c); break;
      case Right: VLine(cx + 1 - i, cy - i, cy + i, c); break;
    }
  }
}

void View::Plus(int x1, int y1, int x2, int y2, uint8_t c) {
  int cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  HLine(cx - 2, cx + 2, cy, c);
  VLine(cx, cy - 2, cy + 2, c);
}

void View::Minus(int x1, int y1, int x2, int y2, uint8_t c) {
  int cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  HLine(cx - 2, cx + 2, cy, c);
}

}  // namespace artgen
