#include "convert/dither_palette.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "convert/dither.h"
#include "convert/msx_color.h"
#include "convert/oklab.h"

namespace conv {

namespace {

// Linear light, blurred with a Gaussian of sigma 1 (radius 3), edges
// repeated; three floats a pixel.
std::vector<float> BlurredLinear(const RgbImage& image) {
  static const std::array<float, 7> kernel = [] {
    std::array<float, 7> k{};
    float sum = 0;
    for (int i = 0; i < 7; ++i) sum += k[i] = std::exp(-0.5f * (i - 3) * (i - 3));
    for (float& v : k) v /= sum;
    return k;
  }();
  const int w = image.width, h = image.height;
  const size_t n = static_cast<size_t>(w) * h;
  std::vector<float> lin(3 * n), tmp(3 * n);
  for (size_t i = 0; i < 3 * n; ++i) lin[i] = SrgbToLinear(image.rgb[i]);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      for (int c = 0; c < 3; ++c) {
        float s = 0;
        for (int k = -3; k <= 3; ++k) s += kernel[k + 3] * lin[3 * (static_cast<size_t>(y) * w + std::clamp(x + k, 0, w - 1)) + c];
        tmp[3 * (static_cast<size_t>(y) * w + x) + c] = s;
      }
    }
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      for (int c = 0; c < 3; ++c) {
        float s = 0;
        for (int k = -3; k <= 3; ++k) s += kernel[k + 3] * tmp[3 * (static_cast<size_t>(std::clamp(y + k, 0, h - 1)) * w + x) + c];
        lin[3 * (static_cast<size_t>(y) * w + x) + c] = s;
      }
    }
  }
  return lin;
}

std::vector<Lab> BlurredLab(const RgbImage& image) {
  const std::vector<float> lin = BlurredLinear(image);
  std::vector<Lab> lab(lin.size() / 3);
  for (size_t i = 0; i < lab.size(); ++i) lab[i] = LinearToOklab(lin[3 * i], lin[3 * i + 1], lin[3 * i + 2]);
  return lab;
}

double Distance(const std::vector<Lab>& a, const std::vector<Lab>& b) {
  double total = 0;
  for (size_t i = 0; i < a.size(); ++i) total += std::sqrt(DistanceSquared(a[i], b[i]));
  return a.empty() ? 0 : 100 * total / static_cast<double>(a.size());
}

RgbImage Shown(const RgbImage& like, const MsxPalette& palette, const std::vector<uint8_t>& pixels) {
  RgbImage out(like.width, like.height);
  for (size_t i = 0; i < pixels.size(); ++i) {
    const auto rgb = ShownRgb(palette[pixels[i] & 15]);
    std::copy(rgb.begin(), rgb.end(), &out.rgb[3 * i]);
  }
  return out;
}

// Each free entry on the grid colour got by rounding each component of the
// mean of the pixels nearest it; an entry that would repeat another keeps
// its colour.
MsxPalette Rounded(const RgbImage& image, const MsxPalette& palette, const LockMask& locked) {
  const std::vector<uint8_t> nearest = MapToPalette(image, palette, DitherMethod::kNone, 1.0f);
  std::array<std::array<double, 4>, 16> sum{};
  for (size_t i = 0; i < nearest.size(); ++i) {
    auto& s = sum[nearest[i] & 15];
    for (int c = 0; c < 3; ++c) s[c] += image.rgb[3 * i + c];
    s[3] += 1;
  }
  MsxPalette out = palette;
  for (int e = 0; e < 16; ++e) {
    if (locked[e] || sum[e][3] == 0) continue;
    MsxColor c;
    uint8_t* level[3] = {&c.r, &c.g, &c.b};
    for (int k = 0; k < 3; ++k) *level[k] = NearestLevel(static_cast<uint8_t>(std::lround(sum[e][k] / sum[e][3])));
    if (std::find(out.begin(), out.end(), c) == out.end()) out[e] = c;
  }
  return out;
}

// For a picture of little colour (its mean chroma in OKLab under 0.02):
// the grid's eight greys in the free entries (the rest repeat black), so
// that its dithering mixes light without tints.
bool Greyish(const RgbImage& image) {
  double chroma = 0;
  const size_t n = image.rgb.size() / 3;
  for (size_t i = 0; i < n; i += 7) {
    const Lab lab = SrgbToOklab(&image.rgb[3 * i]);
    chroma += std::sqrt(lab.a * lab.a + lab.b * lab.b);
  }
  return n > 0 && chroma / ((n + 6) / 7) < 0.02;
}

MsxPalette Greys(const MsxPalette& palette, const LockMask& locked) {
  MsxPalette out = palette;
  int grey = 0;
  for (int e = 0; e < 16; ++e) {
    if (locked[e]) continue;
    const auto g = static_cast<uint8_t>(grey < 8 ? grey++ : 0);
    out[e] = MsxColor{g, g, g};
  }
  return out;
}


// Flat: the pixels whose 5 x 5 neighbourhood stays within 2 (OKLab x 100)
// of them, away from the edges.
std::vector<char> FlatAreas(const RgbImage& image) {
  const int w = image.width, h = image.height;
  std::vector<Lab> lab(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < lab.size(); ++i) lab[i] = SrgbToOklab(&image.rgb[3 * i]);
  std::vector<char> flat(lab.size(), 0);
  for (int y = 2; y < h - 2; ++y) {
    for (int x = 2; x < w - 2; ++x) {
      const Lab& p = lab[static_cast<size_t>(y) * w + x];
      bool is_flat = true;
      for (int dy = -2; dy <= 2 && is_flat; ++dy) {
        for (int dx = -2; dx <= 2 && is_flat; ++dx) {
          is_flat = DistanceSquared(p, lab[static_cast<size_t>(y + dy) * w + x + dx]) <= 0.02f * 0.02f;
        }
      }
      flat[static_cast<size_t>(y) * w + x] = is_flat;
    }
  }
  return flat;
}

}  // namespace

DitheredPicture DitherWithBestPalette(const RgbImage& image, const MsxPalette& start, const LockMask& locked,
                                      float strength) {
  std::vector<MsxPalette> candidates;
  candidates.push_back(ChoosePalette(image, start, locked));
  if (!std::all_of(locked.begin(), locked.end(), [](bool b) { return b; })) {
    const MsxPalette all_in_play = ChoosePalette(image, start, locked, false);
    candidates.push_back(all_in_play);
    candidates.push_back(Rounded(image, all_in_play, locked));
    if (Greyish(image) && std::count(locked.begin(), locked.end(), false) >= 8) {
      candidates.push_back(Greys(candidates[0], locked));
    }
  }
  // Judged as a viewer sees it: the difference of the blurred pictures,
  // and a little of the dots that the dithering scatters over flat areas
  // (each pixel's difference from the blurred output there), which a
  // viewer notices too.
  const std::vector<Lab> reference = BlurredLab(image);
  const std::vector<char> flat = FlatAreas(image);
  const size_t flat_count = static_cast<size_t>(std::count(flat.begin(), flat.end(), 1));
  constexpr double kNoiseWeight = 0.25;
  DitheredPicture best;
  double best_score = -1;
  for (const MsxPalette& palette : candidates) {
    for (const bool near : {true, false}) {
      std::vector<uint8_t> pixels = DitherFloydSteinberg(image, palette, strength, near);
      const RgbImage shown = Shown(image, palette, pixels);
      const std::vector<Lab> blurred = BlurredLab(shown);
      double noise = 0;
      if (flat_count > 0) {
        for (size_t i = 0; i < flat.size(); ++i) {
          if (flat[i]) noise += std::sqrt(DistanceSquared(SrgbToOklab(&shown.rgb[3 * i]), blurred[i]));
        }
        noise = 100 * noise / static_cast<double>(flat_count);
      }
      const double score = Distance(reference, blurred) + kNoiseWeight * noise;
      if (best_score >= 0 && score >= best_score) continue;
      best_score = score;
      best.palette = palette;
      best.pixels = std::move(pixels);
    }
  }
  return best;
}

double BlurredError(const RgbImage& a, const RgbImage& b) { return Distance(BlurredLab(a), BlurredLab(b)); }

}  // namespace conv
