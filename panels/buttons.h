// Clickable rectangles relative to a panel's origin, their highlight
// frame, the rectangle tests and the yes/no dialog.
#pragma once
#include <cstdint>
#include <string>

struct TButton {
  int16_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;  // inclusive corners, relative
  uint8_t Highlight = 0;                   // frame the button while it is hit
  uint8_t Continuous = 0;                  // the action repeats while held
};

extern int16_t HighlightRect[4];
extern bool HighlightOn;
extern uint8_t LastContinuous;
