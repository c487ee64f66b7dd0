// Button hit tests with their highlight frame.
#include "panels/buttons.h"

#include "display/pages.h"
#include "drawing/primitives.h"
#include "panels/cursor.h"
#include "panels/panel_state.h"


bool PointInRect(int16_t px, int16_t py, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  // Lower bounds unsigned, upper bounds signed: a negative lower bound
  // matches nothing.
  return static_cast<uint16_t>(px) >= static_cast<uint16_t>(x1) && px <= x2 &&
         static_cast<uint16_t>(py) >= static_cast<uint16_t>(y1) && py <= y2;
}

bool MouseInRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  return PointInRect(Panels().Mouse.X, Panels().Mouse.Y, x1, y1, x2, y2);
}

int16_t Min(int16_t a, int16_t b) { return b < a ? b : a; }

namespace {

void HighlightFrame(uint8_t colour) {
  FrameBox(static_cast<int16_t>(Panels().HighlightRect[0] - 1), static_cast<int16_t>(Panels().HighlightRect[1] - 1),
           static_cast<int16_t>(Panels().HighlightRect[2] + 1), static_cast<int16_t>(Panels().HighlightRect[3] + 1), colour,
           ModeSet);
}

}  // namespace

bool ButtonHit(int16_t ox, int16_t oy, const TButton& b) {
  const int16_t r[4] = {static_cast<int16_t>(b.X1 + ox), static_cast<int16_t>(b.Y1 + oy),
                        static_cast<int16_t>(b.X2 + ox), static_cast<int16_t>(b.Y2 + oy)};
  if (!MouseInRect(r[0], r[1], r[2], r[3])) return false;
  ClipToPicture(false);  // frames may lie below the picture page
  if (Panels().HighlightOn) HighlightFrame(HighlightErase);
  for (int i = 0; i < 4; ++i) Panels().HighlightRect[i] = r[i];
  Panels().LastContinuous = b.Continuous;
  // A button without highlight keeps HighlightOn as it was, so the next erase
  // draws its frame around this button.
  if (b.Highlight == 1) {
    HighlightFrame(HighlightColor);
    Panels().HighlightOn = true;
  }
  ClipToPicture(true);
  return true;
}

void ButtonRelease() {
  Panels().Mouse.ReadButtons();  // the state only: the cursor does not move
  if (Panels().HighlightOn && !Panels().Mouse.LeftButton) {
    ClipToPicture(false);
    HighlightFrame(HighlightErase);
    Panels().HighlightOn = false;
    ClipToPicture(true);
  }
}
