// How far a converted picture lies from what it was made from.
#pragma once
#include "convert/picture.h"

namespace conv {

// Colour differences of the pixels as Piq+ shows them against the picture
// they were made from (of the same size): OKLab distances times 100, so 1
// is about the smallest difference the eye sees side by side.
struct ErrorReport {
  double mean = 0;
  double p95 = 0;  // 95 % of the pixels differ by at most this
};

ErrorReport MeasureError(const RgbImage& reference, const MsxPicture& picture);

// The picture as Piq+ shows it, 256 x lines.
RgbImage ShownImage(const MsxPicture& picture);

}  // namespace conv
