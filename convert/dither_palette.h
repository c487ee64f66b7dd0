// The palette for Floyd-Steinberg output, judged as a viewer sees dithering:
// from a little distance. A few palettes are tried (the one of least error
// without dithering; the same choice with every free entry in play, even for
// a picture whose colours fit; and its entries put on the grid by rounding
// each component of their pixels' mean, which keeps greys grey), each
// dithered, and the one whose dithered result, blurred, lies nearest the
// picture blurred wins.
#pragma once
#include <cstdint>
#include <vector>

#include "convert/palette_choice.h"
#include "convert/picture.h"

namespace conv {

struct DitheredPicture {
  MsxPalette palette{};
  std::vector<uint8_t> pixels;
};

DitheredPicture DitherWithBestPalette(const RgbImage& image, const MsxPalette& start, const LockMask& locked,
                                      float strength);

// The mean OKLab distance (x 100) between two pictures of one size, both
// blurred with a Gaussian of sigma 1 pixel in linear light.
double BlurredError(const RgbImage& a, const RgbImage& b);

}  // namespace conv
