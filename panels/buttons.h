// Clickable rectangles relative to a panel's origin, their highlight
// frame and the rectangle tests.
#pragma once
#include <cstdint>

struct TButton {
  int16_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;  // inclusive corners, relative
  uint8_t Highlight = 0;                   // frame the button while it is hit
  uint8_t Continuous = 0;                  // the action repeats while held
};


// Colours of the highlight frame: drawn in 22, erased in 66.
constexpr uint8_t HighlightColor = 22;
constexpr uint8_t HighlightErase = 66;

// Inclusive rectangle tests. Lower bounds compare unsigned, upper bounds
// signed, so a negative lower bound matches nothing.
bool MouseInRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
bool PointInRect(int16_t px, int16_t py, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
int16_t Min(int16_t a, int16_t b);

// True if the cursor lies on b placed at (ox, oy); frames it when b asks so.
bool ButtonHit(int16_t ox, int16_t oy, const TButton& b);
// Erases the highlight frame once the left button is up.
void ButtonRelease();
