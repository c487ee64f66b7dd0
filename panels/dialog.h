// Placement of the yes/no dialog and where its pieces lie in the artwork
// (page 0), and the opaque restore used by the panels that float over the
// picture.
#pragma once
#include <cstdint>

#include "display/blocks.h"
#include "panels/buttons.h"

// The dialog's origin: column 53, 80 lines below the first visible line.
constexpr int16_t DialogX = 53;
constexpr int16_t DialogLinesDown = 80;
constexpr int16_t DialogWidth = 152;
constexpr int16_t DialogHeight = 49;

constexpr int16_t DialogArtX = 104, DialogArtY = 207;
constexpr int16_t DialogIconAX = 104;  // flags bit 1 set
constexpr int16_t DialogIconBX = 128;  // otherwise (the quit question)
constexpr int16_t DialogIconY = 180;
constexpr int16_t DialogIconWidth = 24, DialogIconHeight = 26;
constexpr int16_t DialogYesArtX = 184, DialogYesArtY = 180;
constexpr int16_t DialogNoArtX = 184, DialogNoArtY = 190;
constexpr int16_t DialogButtonWidth = 24, DialogButtonHeight = 11;

// Relative to the dialog's origin.
constexpr TButton YesButton{52, 36, 73, 44, 1, 0};
constexpr TButton NoButton{84, 36, 105, 44, 1, 0};

// Puts a saved block back with every byte, zero included: a picture loaded
// from a PCX file may hold pixel value 0, which PutBlock would skip and so
// leave the panel's artwork in the picture. Clipped like PutBlock.
void PutBlockOpaque(int16_t x, int16_t y, const ImageBlock* block);
