/*
 * Paints a picture's colour numbers with the RGB values shown for its palette, and measures in
 * OKLab how far they lie from a reference image.
 */
#include "convert/report.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "convert/msx_color.h"
#include "convert/oklab.h"

namespace conv {

RgbImage ShownImage(const MsxPicture& picture) {
  RgbImage out(kMsxWidth, picture.lines);
  for (size_t i = 0; i < picture.pixels.size(); ++i) {
    const auto rgb = ShownRgb(picture.palette[picture.pixels[i] & 15]);
    std::copy(rgb.begin(), rgb.end(), &out.rgb[3 * i]);
  }
  return out;
}

ErrorReport MeasureError(const RgbImage& reference, const MsxPicture& picture) {
  ErrorReport report;
  // Pixels are paired by their position in the arrays, and the shorter array sets the count; with
  // no pixels the report stays zero.
  const size_t n = std::min(reference.rgb.size() / 3, picture.pixels.size());
  if (n == 0) return report;
  Lab entries[16];
  for (int i = 0; i < 16; ++i) {
    const auto rgb = ShownRgb(picture.palette[i]);
    entries[i] = SrgbToOklab(rgb.data());
  }
  std::vector<float> d(n);
  double sum = 0;
  for (size_t i = 0; i < n; ++i) {
    d[i] = 100.0f * std::sqrt(DistanceSquared(SrgbToOklab(&reference.rgb[3 * i]), entries[picture.pixels[i] & 15]));
    sum += d[i];
  }
  report.mean = sum / static_cast<double>(n);
  // Zero-based rank of the 95 % point: n = 10 gives ceil(9.5) - 1 = 9, the largest difference.
  // nth_element then puts that value at k without a full sort.
  const size_t k = std::min(n - 1, static_cast<size_t>(std::ceil(0.95 * static_cast<double>(n))) - 1);
  std::nth_element(d.begin(), d.begin() + static_cast<std::ptrdiff_t>(k), d.end());
  report.p95 = d[k];
  return report;
}

}  // namespace conv
