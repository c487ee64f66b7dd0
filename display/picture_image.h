// The picture being edited as one flat image of bytes, for the undo
// history: the four planes of page 2 (16 KB each, plane p's byte i is pixel
// (4 (i mod 64) + p, i div 64)) followed by the whole DAC. Read from and
// written back to the card; what lies over the picture (cursor, panels) is
// the caller's to take off first.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/history.h"
#include "display/blocks.h"

constexpr size_t PicturePlaneBytes = 0x4000;
constexpr size_t PicturePixelBytes = 4 * PicturePlaneBytes;
constexpr size_t PictureDacBytes = 768;
constexpr size_t PictureImageBytes = PicturePixelBytes + PictureDacBytes;

// image must hold PictureImageBytes. Leaves page 2 the work page.
void ReadPictureImage(uint8_t* image);
// What putting block back on page 2 at (x, y), every byte of it, makes of
// image: its pixels on the page's columns and lines 0..255 replace the
// image's. Nothing when block is null.
void PutBlockIntoPictureImage(uint8_t* image, int16_t x, int16_t y, const ImageBlock* block);
// Whether page 2 is the work page, the one blocks are put back on.
bool PictureIsWorkPage();
// Writes the spans of image back: pixels plane by plane, the DAC whole when
// a span reaches into it. Spans outside the image are ignored.
void WritePictureImage(const uint8_t* image, const std::vector<ImageSpan>& spans);
