// Placing a shape with the mouse before it is drawn: click, move, click.
// The left button accepts, the right button cancels (also with the left one
// down). Each shows an XOR preview that is removed again before the window
// may jump and before the call returns, and keeps the coordinates window's
// start point and distances up to date (all four are 0 again on return).
// None of them draws the shape; the values are filled in either case.
#pragma once
#include <cstdint>

// Two points of the page: a line's start and end, or a box's corners.
struct BandRect {
  int16_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  bool Accepted = false;  // false when the right button cancelled
};

// An ellipse's centre and radii.
struct BandEllipse {
  int16_t CX = 0, CY = 0, RX = 0, RY = 0;
  bool Accepted = false;  // false when the right button cancelled
};

// Start and end of a line. The end is the last previewed point, taken when
// the second press came; the call returns as soon as the left button is up
// or the right one down, so after a cancel the right button is still down.
BandRect RubberLine();

// Corners of a box, ordered X1 <= X2, Y1 <= Y2. The second corner is where
// the mouse is when both buttons are up again.
BandRect RubberBox();

// Centre and radii of an ellipse; the radii are taken from the mouse
// position when both buttons are up again.
BandEllipse RubberEllipse();

// A rectangle the user has chosen, framed in XOR with the coordinates window
// shown, until a button goes down; the cursor is hidden on entry and again
// on return, the frame and the window are gone. Mouse's buttons tell which.
void MarkUntilClick(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
