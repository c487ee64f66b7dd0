// The zoom window's layout, relative to its top-left corner (ZoomX, ZoomY).
// Its picture is the artwork's ArtZoomWindow, 104 x 157.
#pragma once
#include <cstdint>

#include "panels/buttons.h"

constexpr int16_t ZoomWidth = 104;
constexpr int16_t ZoomHeight = 157;
constexpr uint8_t ZoomLeftX = 0, ZoomRightX = 152;  // parking columns, multiples of 4
constexpr uint8_t ZoomRunY = 99;                    // MenuHeight + 212 - 157: last line 255

// The nine buttons in the order of the window's fields; all highlight, none continuous.
struct TZoomButtons {
  TButton Zoom2Button, Zoom4Button, Zoom8Button, Zoom16Button;
  TButton ScrollUp, ScrollLeft, ScrollRight, ScrollDown, GridButton;
};
constexpr TZoomButtons ZoomButtons{
    {7, 130, 17, 138, 1, 0},  {20, 130, 31, 138, 1, 0},
    {7, 140, 17, 148, 1, 0},  {20, 140, 31, 148, 1, 0},
    {70, 130, 81, 138, 1, 0}, {57, 135, 68, 143, 1, 0},
    {83, 135, 94, 143, 1, 0}, {70, 140, 81, 148, 1, 0},
    {33, 140, 44, 148, 1, 0},
};

// The palette row: click zone, swatch c = (x - 4) div 6; the mark of colour
// c is the frame (6c + 3, 4)-(6c + 9, 15), 15 drawn, 66 erased. The row's
// swatches are painted in the artwork with bank 0's indices 128 + c.
constexpr int16_t ZoomPaletteX1 = 4, ZoomPaletteY1 = 4, ZoomPaletteX2 = 99, ZoomPaletteY2 = 14;
constexpr int16_t ZoomSwatchWidth = 6;
constexpr int16_t ZoomMarkX(int c) { return static_cast<int16_t>(6 * c + 3); }
constexpr int16_t ZoomMarkY1 = 4, ZoomMarkY2 = 15;

// The 96 x 96 view.
constexpr int16_t ZoomViewX1 = 4, ZoomViewY1 = 20, ZoomViewX2 = 99, ZoomViewY2 = 115;
