// From any picture to a screen-5 picture: geometry, palette, dithering.
// Shared by piq-convert and by Piq+'s file window.
#pragma once
#include <vector>

#include "convert/dither.h"
#include "convert/geometry.h"
#include "convert/palette_choice.h"
#include "convert/picture.h"

namespace conv {

struct ConvertOptions {
  int lines = 212;  // 212 or 256
  FitMode fit = FitMode::kFit;
  AspectMode aspect = AspectMode::kSquare;
  // The entries to keep as they are; the others are chosen for the picture.
  // All locked: a fixed palette.
  MsxPalette palette = {};
  LockMask locked = {};
  // An indexed picture of at most 16 colours keeps its own (each put on the
  // grid) unless the palette is fixed or entries are locked.
  bool keep_own_colors = true;
  DitherMethod dither = DitherMethod::kNone;
  float strength = 1.0f;
};

// `shaped`, when given, receives the picture at its screen size before its
// colours were taken, the reference of MeasureError.
MsxPicture ConvertRgb(const RgbImage& image, const ConvertOptions& options, RgbImage* shaped = nullptr);
MsxPicture ConvertIndexed(const IndexedImage& image, const ConvertOptions& options, RgbImage* shaped = nullptr);

// A picture's colours as 16 entries and its pixels as their numbers, the
// size left as it is (the file window takes pictures as they stand).
struct MsxColors {
  std::vector<uint8_t> numbers;  // one a pixel, 0..15
  MsxPalette palette{};
};
// An indexed picture that uses at most 16 colours keeps them, each on its
// nearest grid colour: by their own numbers when all are below 16, else
// numbered in the order of its table; entries it does not fill come from
// `fill`. False for more colours.
bool KeepOwnColors(const IndexedImage& image, const MsxPalette& fill, MsxColors& out);
// The same, with the picture's pixels turned into the numbers where they
// stand and moved into out.numbers (no second picture's worth of memory);
// the picture keeps its pixels when it gives false.
bool KeepOwnColorsInPlace(IndexedImage& image, const MsxPalette& fill, MsxColors& out);
// The 16 chosen for the picture (ChoosePalette, unneeded entries from
// `fill`), each pixel its nearest entry.
MsxColors ChooseColors(const RgbImage& image, const MsxPalette& fill);
// ChooseColors(ExpandIndexed(image), fill), from each value's count instead
// of every pixel's colour.
MsxColors ChooseColors(const IndexedImage& image, const MsxPalette& fill);

// The true colours of an indexed picture.
RgbImage ExpandIndexed(const IndexedImage& image);

}  // namespace conv
