// Geometry of the yes/no dialog: its origin and size, its buttons, and where
// the icon, the two buttons and the two text lines go, relative to the
// dialog's origin (the artwork rectangles are in display/artwork.h). Every
// latch copy lands on a multiple of 4 columns, so with the origin at column
// 53 the picture starts at column 52, one column left of the origin.
#pragma once
#include <cstdint>

#include "panels/buttons.h"

// The dialog's origin: column 53, 80 lines below the first visible line.
constexpr int16_t DialogX = 53;
constexpr int16_t DialogLinesDown = 80;
constexpr int16_t DialogWidth = 152;
constexpr int16_t DialogHeight = 49;

// Relative to the dialog's origin.
constexpr TButton YesButton{52, 36, 73, 44, 1, 0};
constexpr TButton NoButton{84, 36, 105, 44, 1, 0};

// The message dialog's one button, between the places of yes and no.
constexpr TButton OkButton{68, 36, 89, 44, 1, 0};
constexpr int16_t DialogOkDX = 68;                       // copied to origin + (68, 35)

constexpr int16_t DialogIconDX = 3, DialogIconDY = 8;    // icon copied to origin + (3, 8)
constexpr int16_t DialogYesDX = 52, DialogNoDX = 84;     // buttons copied to origin + (dx, 35)
constexpr int16_t DialogButtonDY = 35;
constexpr int16_t DialogTextDX = 38;                     // both text lines start at origin x + 38
constexpr int16_t DialogLine1DY = 10, DialogLine2DY = 20;
constexpr int16_t DialogTextChars = 27;                  // glyphs that fit the message field (the longest quit message)

// Column of the dialog picture (0..151) where a dialog-relative column lands.
constexpr int16_t DialogPictureColumn(int16_t dx) {
  return static_cast<int16_t>((DialogX + dx) / 4 * 4 - DialogX / 4 * 4);
}
