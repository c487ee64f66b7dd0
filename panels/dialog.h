// Placement of the yes/no dialog and its buttons (the pieces of its picture
// are in display/artwork.h and panels/dialog_layout.h), and the opaque
// restore used by the panels that float over the picture.
#pragma once
#include <cstdint>

#include "display/blocks.h"
#include "panels/buttons.h"

// The dialog's origin: column 53, 80 lines below the first visible line.
constexpr int16_t DialogX = 53;
constexpr int16_t DialogLinesDown = 80;
constexpr int16_t DialogWidth = 152;
constexpr int16_t DialogHeight = 49;

// Relative to the dialog's origin.
constexpr TButton YesButton{52, 36, 73, 44, 1, 0};
constexpr TButton NoButton{84, 36, 105, 44, 1, 0};

// Puts a saved block back with every byte, zero included: a picture loaded
// from a PCX file may hold pixel value 0, which PutBlock would skip and so
// leave the panel's artwork in the picture. Clipped like PutBlock.
void PutBlockOpaque(int16_t x, int16_t y, const ImageBlock* block);
