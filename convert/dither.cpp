#include "convert/dither.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "convert/colour_memo.h"
#include "convert/msx_color.h"
#include "convert/oklab.h"

namespace conv {

namespace {

// The least bound of the error carried into a pixel (see FloydSteinberg).
constexpr float kLeastHeld = 0.15f;

struct Entries {
  std::array<Lab, 16> lab;
  std::array<std::array<float, 3>, 16> linear;

  // The error carried into a pixel is held within this much of a
  // component (see FloydSteinberg).
  float most_carried = 0;

  explicit Entries(const MsxPalette& palette) {
    for (int i = 0; i < 16; ++i) {
      const auto rgb = ShownRgb(palette[i]);
      lab[i] = SrgbToOklab(rgb.data());
      for (int c = 0; c < 3; ++c) linear[i][c] = SrgbToLinear(rgb[c]);
    }
    // The palette's typical spacing: the median over the entries of the
    // largest component step to the nearest other colour, in linear light.
    std::array<float, 16> nearest{};
    for (int i = 0; i < 16; ++i) {
      float best = 0;
      float best_d = std::numeric_limits<float>::max();
      for (int j = 0; j < 16; ++j) {
        const float d = DistanceSquared(lab[i], lab[j]);
        if (d <= 0 || d >= best_d) continue;
        best_d = d;
        best = 0;
        for (int c = 0; c < 3; ++c) best = std::max(best, std::abs(linear[i][c] - linear[j][c]));
      }
      nearest[i] = best;
    }
    std::sort(nearest.begin(), nearest.end());
    most_carried = std::max(kLeastHeld, nearest[8]);
  }

  // The lowest-numbered of the nearest entries.
  uint8_t Nearest(const Lab& p) const {
    float d;
    return Nearest(p, d);
  }
  uint8_t Nearest(const Lab& p, float& best_d) const {
    uint8_t best = 0;
    best_d = std::numeric_limits<float>::max();
    for (uint8_t i = 0; i < 16; ++i) {
      const float d = DistanceSquared(p, lab[i]);
      if (d < best_d) {
        best_d = d;
        best = i;
      }
    }
    return best;
  }
};

// A pixel this close to an entry (OKLab) is that entry, with no dithering:
// a colour of the palette stays exact, and a flat area near one stays flat
// instead of taking on the noise of the error carried into it.
constexpr float kAtAnEntry = 0.015f;
// Floyd-Steinberg's own, closer: the error it carries is what mixes the
// shades between entries, and a wider zone would cut it off on smooth
// areas near an entry.
constexpr float kFlatNearEntry = 0.007f;

// The entry the pixel already is (within `within`), or -1.
int EntryAt(const uint8_t* p, const Entries& entries, float within = kAtAnEntry) {
  float d;
  const uint8_t e = entries.Nearest(SrgbToOklab(p), d);
  return d <= within * within ? e : -1;
}

std::vector<uint8_t> Plain(const RgbImage& image, const Entries& entries) {
  const size_t n = static_cast<size_t>(image.width) * image.height;
  std::vector<uint8_t> out(n);
  ColourMemo<uint8_t> nearest;
  for (size_t i = 0; i < n; ++i)
    out[i] = nearest.Get(&image.rgb[3 * i], [&](const uint8_t* p) { return entries.Nearest(SrgbToOklab(p)); });
  return out;
}

// The error carried into a pixel is held within the palette's typical
// spacing, at least 0.15 of a component's range: where the palette cannot
// follow the picture (a colour far outside its entries) unbounded error
// would pile up and burst out as streaks far from where it arose.

std::vector<uint8_t> FloydSteinberg(const RgbImage& image, const Entries& entries, float strength,
                                    bool flat_near_entries) {
  const float within = flat_near_entries ? kFlatNearEntry : 0.0f;
  const int w = image.width, h = image.height;
  std::vector<uint8_t> out(static_cast<size_t>(w) * h);
  // Errors carried into this row and the next, with a column of margin on
  // each side.
  std::vector<std::array<float, 3>> cur(w + 2), next(w + 2);
  for (int y = 0; y < h; ++y) {
    std::fill(next.begin(), next.end(), std::array<float, 3>{0, 0, 0});
    const bool rtl = y & 1;
    const int step = rtl ? -1 : 1;
    for (int k = 0; k < w; ++k) {
      const int x = rtl ? w - 1 - k : k;
      const uint8_t* p = image.At(x, y);
      const int at = EntryAt(p, entries, within);
      if (at >= 0) {
        // Taken as it is; the error carried here goes no further.
        out[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(at);
        continue;
      }
      float v[3];
      for (int c = 0; c < 3; ++c) {
        const float carried = std::clamp(cur[x + 1][c], -entries.most_carried, entries.most_carried);
        v[c] = std::clamp(SrgbToLinear(p[c]) + carried, 0.0f, 1.0f);
      }
      const uint8_t e = entries.Nearest(LinearToOklab(v[0], v[1], v[2]));
      out[static_cast<size_t>(y) * w + x] = e;
      for (int c = 0; c < 3; ++c) {
        const float err = (v[c] - entries.linear[e][c]) * strength;
        cur[x + 1 + step][c] += err * (7.0f / 16);
        next[x + 1 - step][c] += err * (3.0f / 16);
        next[x + 1][c] += err * (5.0f / 16);
        next[x + 1 + step][c] += err * (1.0f / 16);
      }
    }
    std::swap(cur, next);
  }
  return out;
}

std::vector<uint8_t> Ordered(const RgbImage& image, const MsxPalette& palette, const Entries& entries,
                             float strength) {
  static constexpr uint8_t kBayer[8][8] = {
      {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
      {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
      {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};
  // The spacing: the median over the entries of the distance to the
  // nearest other entry, in 8-bit components.
  std::array<float, 16> nearest{};
  for (int i = 0; i < 16; ++i) {
    const auto p = ShownRgb(palette[i]);
    float best = std::numeric_limits<float>::max();
    for (int j = 0; j < 16; ++j) {
      const auto q = ShownRgb(palette[j]);
      if (j == i || p == q) continue;
      const float d = std::sqrt(static_cast<float>((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                                                   (p[2] - q[2]) * (p[2] - q[2])));
      best = std::min(best, d);
    }
    nearest[i] = best == std::numeric_limits<float>::max() ? 0 : best;
  }
  std::sort(nearest.begin(), nearest.end());
  // Per component: the distance as if it lay along the grey axis.
  const float spread = nearest[8] / std::sqrt(3.0f) * strength;
  std::vector<uint8_t> out(static_cast<size_t>(image.width) * image.height);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const float t = (kBayer[y & 7][x & 7] + 0.5f) / 64.0f - 0.5f;
      const uint8_t* p = image.At(x, y);
      const int at = EntryAt(p, entries);
      if (at >= 0) {
        out[static_cast<size_t>(y) * image.width + x] = static_cast<uint8_t>(at);
        continue;
      }
      uint8_t q[3];
      for (int c = 0; c < 3; ++c) q[c] = static_cast<uint8_t>(std::clamp(std::lround(p[c] + t * spread), 0L, 255L));
      out[static_cast<size_t>(y) * image.width + x] = entries.Nearest(SrgbToOklab(q));
    }
  }
  return out;
}

}  // namespace

std::vector<uint8_t> MapToPalette(const RgbImage& image, const MsxPalette& palette, DitherMethod method,
                                  float strength) {
  const Entries entries(palette);
  strength = std::clamp(strength, 0.0f, 1.0f);
  if (strength == 0 || image.width <= 0 || image.height <= 0) method = DitherMethod::kNone;
  switch (method) {
    case DitherMethod::kFloydSteinberg:
      return FloydSteinberg(image, entries, strength, true);
    case DitherMethod::kOrdered:
      return Ordered(image, palette, entries, strength);
    case DitherMethod::kNone:
      break;
  }
  return Plain(image, entries);
}

std::vector<uint8_t> MapToPalette(const IndexedImage& image, const MsxPalette& palette) {
  const Entries entries(palette);
  const std::array<std::array<uint8_t, 3>, 256> colours = IndexedColours(image);
  std::array<uint8_t, 256> nearest;
  for (int v = 0; v < 256; ++v) nearest[v] = entries.Nearest(SrgbToOklab(colours[v].data()));
  std::vector<uint8_t> out(image.index.size());
  for (size_t i = 0; i < out.size(); ++i) out[i] = nearest[image.index[i]];
  return out;
}

std::vector<uint8_t> DitherFloydSteinberg(const RgbImage& image, const MsxPalette& palette, float strength,
                                          bool flat_near_entries) {
  const Entries entries(palette);
  strength = std::clamp(strength, 0.0f, 1.0f);
  if (strength == 0 || image.width <= 0 || image.height <= 0) return Plain(image, entries);
  return FloydSteinberg(image, entries, strength, flat_near_entries);
}

}  // namespace conv
