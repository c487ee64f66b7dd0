/*
 * Brings a picture to the screen's size in up to two steps. A decoder can ask ShrinkFactor how far
 * a large source may be reduced and feed its rows to RowShrinker, which averages whole blocks;
 * FitToScreen then resamples to the final size. ShrinkFactor rests on ScreenSizeOf, which repeats
 * the scale rules of FitToScreen, so the two must change together. Both steps mix colours in
 * linear light.
 */
#include "convert/geometry.h"

#include <stb_image_resize.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "convert/oklab.h"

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
    // 640 x 480 on 212 lines with square pixels gives s = 0.4, so 256 x 192 with 10 lines left
    // above. With kMsx the height decides and the width is 282.67 / (8 / 7), rounded to 247.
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
  // The larger scale makes one direction overhang: 640 x 480 on 212 lines with square pixels
  // becomes 282.67 wide, of which 0.906 is seen, from 0.047 to 0.953.
  const double seen_w = std::min(1.0, screen_w / (image.width * s));
  const double seen_h = std::min(1.0, screen_h / (image.height * s));
  const float s0 = static_cast<float>((1 - seen_w) / 2), t0 = static_cast<float>((1 - seen_h) / 2);
  Resample(image, s0, t0, static_cast<float>(s0 + seen_w), static_cast<float>(t0 + seen_h), out);
  return out;
}

void ScreenSizeOf(int width, int height, const ScreenTarget& target, int& out_width, int& out_height) {
  const int lines = target.lines == 256 ? 256 : 212;
  out_width = kMsxWidth;
  out_height = lines;
  if (width <= 0 || height <= 0 || target.fit == FitMode::kStretch) return;
  const double pixel_width = target.aspect == AspectMode::kMsx ? 8.0 / 7.0 : 1.0;
  const double sx = kMsxWidth * pixel_width / width, sy = static_cast<double>(lines) / height;
  const double s = target.fit == FitMode::kFit ? std::min(sx, sy) : std::max(sx, sy);
  // Rounded up, where FitToScreen rounds to the nearest, so that ShrinkFactor does not start from
  // too small a size.
  out_width = std::max(1, static_cast<int>(std::ceil(width * s / pixel_width)));
  out_height = std::max(1, static_cast<int>(std::ceil(height * s)));
}

int ShrinkFactor(int width, int height, const ScreenTarget& target, int most, bool only_powers_of_two) {
  int w = 0, h = 0;
  ScreenSizeOf(width, height, target, w, h);
  int best = 1;
  for (int f = 2; f <= most; f = only_powers_of_two ? 2 * f : f + 1) {
    const int64_t shrunk_w = (int64_t{width} + f - 1) / f, shrunk_h = (int64_t{height} + f - 1) / f;
    // Shrunk sizes never grow with f, so the first failure ends the search. Stretching 4000 x 3000
    // to 256 x 212 with `most` 8 gives 7 (572 x 429 against 512 x 424), or 4 with powers of two.
    if (shrunk_w < 2 * int64_t{w} || shrunk_h < 2 * int64_t{h}) break;
    best = f;
  }
  return best;
}

namespace {

// Linear light 0..1 back to the nearest 8-bit sRGB value: a table of 4096
// steps gives the first candidate, a few steps along the levels' bounds
// the answer (the deepest shadows have levels finer than the table).
uint8_t LinearToSrgb8(float v) {
  static const std::vector<float> bounds = [] {
    // bounds[i]: the linear value halfway between sRGB i and i + 1.
    std::vector<float> b(255);
    for (int i = 0; i < 255; ++i)
      b[i] = (SrgbToLinear(static_cast<uint8_t>(i)) + SrgbToLinear(static_cast<uint8_t>(i + 1))) / 2;
    return b;
  }();
  static const std::vector<uint8_t> table = [] {
    std::vector<uint8_t> t(4097);
    int c = 0;
    for (int i = 0; i <= 4096; ++i) {
      while (c < 255 && bounds[c] < i / 4096.0f) ++c;
      t[i] = static_cast<uint8_t>(c);
    }
    return t;
  }();
  if (!(v > 0)) return 0;
  if (v >= 1) return 255;
  // The index rounds down, so the candidate is never above the answer and the loop need only
  // climb.
  int c = table[static_cast<int>(v * 4096)];
  while (c < 255 && bounds[c] < v) ++c;
  return static_cast<uint8_t>(c);
}

}  // namespace

// The bounded members are declared before sum_ and out_, which can therefore be sized from them.
// 1000 pixels by 3 give 334 blocks, the last one pixel wide.
RowShrinker::RowShrinker(int width, int height, int factor)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), factor_(std::max(factor, 1)),
      sum_(static_cast<size_t>((width_ + factor_ - 1) / factor_) * 3),
      out_((width_ + factor_ - 1) / factor_, (height_ + factor_ - 1) / factor_) {}

void RowShrinker::AddRow(const uint8_t* rgb) {
  if (rows_in_ >= height_) return;
  float* s = sum_.data();
  for (int x = 0; x < width_; x += factor_, s += 3) {
    const int n = std::min(factor_, width_ - x);
    for (int k = 0; k < n; ++k, rgb += 3) {
      s[0] += SrgbToLinear(rgb[0]);
      s[1] += SrgbToLinear(rgb[1]);
      s[2] += SrgbToLinear(rgb[2]);
    }
  }
  ++rows_in_;
  if (++rows_sum_ == factor_ || rows_in_ == height_) Flush();
}

void RowShrinker::Flush() {
  if (rows_sum_ == 0) return;
  // rows_in_ already counts the row just added: with factor 3, the flush after the sixth row
  // writes line (6 - 1) / 3 = 1.
  const int y = (rows_in_ - 1) / factor_;
  float* s = sum_.data();
  uint8_t* o = out_.At(0, y);
  for (int x = 0; x < width_; x += factor_, s += 3, o += 3) {
    const float count = static_cast<float>(std::min(factor_, width_ - x) * rows_sum_);
    for (int c = 0; c < 3; ++c) {
      o[c] = LinearToSrgb8(s[c] / count);
      s[c] = 0;
    }
  }
  rows_sum_ = 0;
}

RgbImage RowShrinker::Take() {
  // Writes a line of blocks left part-filled when rows stop early, its mean taken over the rows
  // that came. out_ is then moved away, so Take must be the last call.
  Flush();
  return std::move(out_);
}

}  // namespace conv
