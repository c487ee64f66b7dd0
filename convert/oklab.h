// Colour differences as the eye judges them: OKLab, from 8-bit sRGB or
// from linear light.
#pragma once
#include <cstdint>

namespace conv {

struct Lab {
  float L = 0, a = 0, b = 0;
};

// sRGB component 0..255 to linear light 0..1 (a table).
float SrgbToLinear(uint8_t component);
Lab LinearToOklab(float r, float g, float b);
Lab SrgbToOklab(const uint8_t rgb[3]);

inline float DistanceSquared(const Lab& p, const Lab& q) {
  const float dl = p.L - q.L, da = p.a - q.a, db = p.b - q.b;
  return dl * dl + da * da + db * db;
}

// The OKLab colours of the 512 MSX colours as shown, by grid index.
const Lab* GridLab();

}  // namespace conv
