// Bringing a picture of any size to 256 pixels by 212 or 256 lines.
#pragma once
#include "convert/picture.h"

namespace conv {

enum class FitMode {
  kFit,      // the whole picture, letterboxed in black
  kFill,     // the screen filled, the picture cropped to it
  kStretch,  // the screen filled, the proportions given up
};

enum class AspectMode {
  kSquare,  // one picture pixel per MSX pixel, as Piq+ shows them
  kMsx,     // the MSX's pixels, 8/7 as wide as high on a television
};

// The picture resampled (Mitchell filter for shrinking, Catmull-Rom for
// enlarging, in linear light) to 256 x lines. A picture that already has
// that size with square pixels is taken pixel for pixel.
RgbImage FitToScreen(const RgbImage& image, int lines, FitMode fit, AspectMode aspect);

}  // namespace conv
