/*
 * Turns 8-bit sRGB into OKLab by way of linear light, with the component curve and the 512 grid
 * colours each computed once, on first use, and read from a table afterwards.
 */
#include "convert/oklab.h"

#include <array>
#include <cmath>

#include "convert/msx_color.h"

namespace conv {

namespace {

const std::array<float, 256>& LinearTable() {
  static const std::array<float, 256> table = [] {
    std::array<float, 256> t{};
    for (int i = 0; i < 256; ++i) {
      const double c = i / 255.0;
      t[i] = static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
    }
    return t;
  }();
  return table;
}

}  // namespace

float SrgbToLinear(uint8_t component) { return LinearTable()[component]; }

// Each row of the first matrix adds up to about 1, so equal r, g and b give nearly equal l, m and
// s: white comes out near L = 1, a = b = 0.
Lab LinearToOklab(float r, float g, float b) {
  const float l = std::cbrt(0.4122214708f * r + 0.5363325363f * g + 0.0514459929f * b);
  const float m = std::cbrt(0.2119034982f * r + 0.6806995451f * g + 0.1073969566f * b);
  const float s = std::cbrt(0.0883024619f * r + 0.2817188376f * g + 0.6299787005f * b);
  return Lab{0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s,
             1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s,
             0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s};
}

Lab SrgbToOklab(const uint8_t rgb[3]) {
  const auto& t = LinearTable();
  return LinearToOklab(t[rgb[0]], t[rgb[1]], t[rgb[2]]);
}

// Entry i is built from GridColor(i), so GridIndex numbers index it directly. The array is static
// and the pointer stays valid between calls.
const Lab* GridLab() {
  static const std::array<Lab, kGridColors> grid = [] {
    std::array<Lab, kGridColors> g{};
    for (int i = 0; i < kGridColors; ++i) {
      const auto rgb = ShownRgb(GridColor(i));
      g[i] = SrgbToOklab(rgb.data());
    }
    return g;
  }();
  return grid.data();
}

}  // namespace conv
