#include "convert/geometry.h"

#include <stb_image_resize.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace conv {

namespace {

// stb_image_resize over a region (s0, t0)-(s1, t1) of the source, in its
// normalised coordinates.
bool Resample(const RgbImage& src, float s0, float t0, float s1, float t1, RgbImage& dst) {
  return stbir_resize_region(src.rgb.data(), src.width, src.height, src.width * 3, dst.rgb.data(), dst.width,
                             dst.height, dst.width * 3, STBIR_TYPE_UINT8, 3, STBIR_ALPHA_CHANNEL_NONE, 0,
                             STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP, STBIR_FILTER_DEFAULT, STBIR_FILTER_DEFAULT,
                             STBIR_COLORSPACE_SRGB, nullptr, s0, t0, s1, t1) != 0;
}

}  // namespace

RgbImage FitToScreen(const RgbImage& image, int lines, FitMode fit, AspectMode aspect) {
  RgbImage out(kMsxWidth, lines);
  if (image.width <= 0 || image.height <= 0) return out;
  if (image.width == kMsxWidth && image.height == lines && aspect == AspectMode::kSquare) return image;
  // Everything in units of the height of a line: an MSX pixel is
  // `pixel_width` of them wide.
  const double pixel_width = aspect == AspectMode::kMsx ? 8.0 / 7.0 : 1.0;
  const double screen_w = kMsxWidth * pixel_width, screen_h = lines;
  if (fit == FitMode::kStretch) {
    Resample(image, 0, 0, 1, 1, out);
    return out;
  }
  const double sx = screen_w / image.width, sy = screen_h / image.height;
  if (fit == FitMode::kFit) {
    const double s = std::min(sx, sy);
    const int w = std::clamp(static_cast<int>(std::lround(image.width * s / pixel_width)), 1, kMsxWidth);
    const int h = std::clamp(static_cast<int>(std::lround(image.height * s)), 1, lines);
    RgbImage part(w, h);
    if (w == image.width && h == image.height) {
      part = image;
    } else {
      Resample(image, 0, 0, 1, 1, part);
    }
    const int left = (kMsxWidth - w) / 2, top = (lines - h) / 2;
    for (int y = 0; y < h; ++y) std::memcpy(out.At(left, top + y), part.At(0, y), static_cast<size_t>(w) * 3);
    return out;
  }
  // Fill: the part of the picture that the screen shows, centred.
  const double s = std::max(sx, sy);
  const double seen_w = std::min(1.0, screen_w / (image.width * s));
  const double seen_h = std::min(1.0, screen_h / (image.height * s));
  const float s0 = static_cast<float>((1 - seen_w) / 2), t0 = static_cast<float>((1 - seen_h) / 2);
  Resample(image, s0, t0, static_cast<float>(s0 + seen_w), static_cast<float>(t0 + seen_h), out);
  return out;
}

}  // namespace conv
