// Taking every pixel to a palette entry, with or without dithering.
#pragma once
#include <cstdint>
#include <vector>

#include "convert/picture.h"

namespace conv {

enum class DitherMethod { kNone, kFloydSteinberg, kOrdered };

// Colour numbers 0..15 for the pixels of `image`, row by row: each pixel
// the entry nearest in OKLab. Floyd-Steinberg spreads each pixel's error,
// in linear light (so a dithered area keeps its light) and times `strength`
// (0..1), to the pixels not yet taken (serpentine, so no drift to one
// side), the error carried into a pixel bounded; ordered dithering adds an
// 8 x 8 Bayer threshold of `strength` times the palette's typical spacing.
// Both leave a pixel near an entry as that entry (ordered within 1.5,
// OKLab x 100, Floyd-Steinberg within 0.7).
std::vector<uint8_t> MapToPalette(const RgbImage& image, const MsxPalette& palette, DitherMethod method,
                                  float strength);
// MapToPalette without dithering of an indexed picture: each value's colour
// (black past the table) to its nearest entry once.
std::vector<uint8_t> MapToPalette(const IndexedImage& image, const MsxPalette& palette);

// Floyd-Steinberg as MapToPalette gives it, or, without
// `flat_near_entries`, leaving alone only pixels exactly at an entry (more
// of the picture dithered, more dots on areas near an entry).
std::vector<uint8_t> DitherFloydSteinberg(const RgbImage& image, const MsxPalette& palette, float strength,
                                          bool flat_near_entries);

}  // namespace conv
