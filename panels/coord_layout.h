// Where the coordinates window draws its numbers and its loupe, relative to
// its corner (CoordWindow.X, CoordWindow.Y); the labels, frames and the
// loupe grid are in the artwork's ArtCoordWindow (132 x 46).
#pragma once
#include <cstdint>

constexpr int16_t CoordWindowX = 124;          // never changes: columns 124..255
constexpr int16_t CoordTopY = 0, CoordBottomY = 211;  // at 211 the last line falls off the page

struct CoordPoint {
  int16_t X = 0, Y = 0;
};
// Three digits with leading zeros each (more when the value needs them).
constexpr CoordPoint CoordCursorX{56, 6}, CoordCursorY{84, 6};
constexpr CoordPoint CoordStartX{56, 19}, CoordStartY{84, 19};
constexpr CoordPoint CoordDistX{56, 32}, CoordDistY{84, 32};
// The picture slot + 1, without leading zeros.
constexpr CoordPoint CoordPicture{112, 32};

// The loupe: 9 x 9 source pixels from (Mouse.X - 4, Mouse.Y - 4), each a
// 3 x 3 cell; cells 4 columns and 4 lines apart, the first at (5, 5). The
// column and line between cells keep the artwork: the grid.
constexpr CoordPoint CoordLoupe{4, 5};
constexpr int16_t CoordLoupeCells = 9, CoordLoupeStep = 4, CoordLoupeCell = 3;
