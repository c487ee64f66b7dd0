// Placing a shape with the mouse before it is drawn: click, move, click.
// The left button accepts, the right button cancels (also with the left one
// down). Each shows an XOR preview that is removed again before the window
// may jump and before the call returns, and keeps the coordinates window's
// start point and distances up to date (all four are 0 again on return).
// None of them draws the shape; the values are filled in either case.
#pragma once
#include <cstdint>

// Start and end of a line. The end is the last previewed point, taken when
// the second press came; the call returns as soon as the left button is up
// or the right one down, so after a cancel the right button is still down.
bool RubberLine(int16_t& x1, int16_t& y1, int16_t& x2, int16_t& y2);

// Corners of a box, ordered x1 <= x2, y1 <= y2. The second corner is where
// the mouse is when both buttons are up again.
bool RubberBox(int16_t& x1, int16_t& y1, int16_t& x2, int16_t& y2);

// Centre and radii of an ellipse; the radii are taken from the mouse
// position when both buttons are up again.
bool RubberEllipse(int16_t& cx0, int16_t& cy0, int16_t& rx, int16_t& ry);

// A rectangle the user has chosen, framed in XOR with the coordinates window
// shown, until a button goes down; the cursor is hidden on entry and again
// on return, the frame and the window are gone. Mouse's buttons tell which.
void MarkUntilClick(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
