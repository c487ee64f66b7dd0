// The pictures of the benchmarks, shared with the comparison script (which
// gets them from `piq-bench --write-pictures DIR`) and with the test that
// runs the bulk paths against the pixel-by-pixel ones.
//
// Fill pictures: a uniform page (256 long runs) and the worst shapes for
// the run bookkeeping: one-pixel corridors chained into one path (vertical
// serpentine), a maze of one-pixel corridors, a comb of one-pixel teeth
// hanging from the first line. PCX: a 256 x 512 dithered picture with
// hardly a run in it, the size of the menu artwork.
#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace bench_pictures {

constexpr uint8_t kA = 128, kB = 137, kWall = 129;

using Picture = std::vector<uint8_t>;  // 256 x 256, line by line
using Bytes = std::vector<uint8_t>;

inline Picture WholePage() { return Picture(65536, kA); }

inline Picture VerticalSerpentine() {
  Picture p(65536, kA);
  for (int x = 1; x < 256; x += 2)
    for (int y = 0; y < 256; ++y) p[y * 256 + x] = kWall;
  for (int x = 1; x < 256; x += 2) p[((x / 2) % 2 == 0 ? 255 : 0) * 256 + x] = kA;
  return p;
}

inline Picture Maze() {
  Picture p(65536, kWall);
  std::mt19937 rng(12345);
  std::vector<bool> seen(128 * 128, false);
  std::vector<std::pair<int, int>> stack = {{0, 0}};
  seen[0] = true;
  p[0] = kA;
  while (!stack.empty()) {
    auto [cx, cy] = stack.back();
    int nx[4], ny[4], n = 0;
    const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
    for (int k = 0; k < 4; ++k) {
      const int x = cx + dx[k], y = cy + dy[k];
      if (x < 0 || x > 127 || y < 0 || y > 127 || seen[y * 128 + x]) continue;
      nx[n] = x, ny[n] = y, ++n;
    }
    if (n == 0) {
      stack.pop_back();
      continue;
    }
    const int k = int(rng() % n);
    seen[ny[k] * 128 + nx[k]] = true;
    p[(cy + ny[k]) * 256 + cx + nx[k]] = kA;
    p[(2 * ny[k]) * 256 + 2 * nx[k]] = kA;
    stack.push_back({nx[k], ny[k]});
  }
  return p;
}

// Line 0 open, walls in every odd column below it: 128 teeth of 255 pixels.
inline Picture Comb() {
  Picture p(65536, kA);
  for (int y = 1; y < 256; ++y)
    for (int x = 1; x < 256; x += 2) p[y * 256 + x] = kWall;
  return p;
}

struct FillPicture {
  const char* name;  // also the file name (NAME.raw) and the benchmark's suffix
  Picture (*make)();
  int x, y;  // where the fill starts
};
inline const FillPicture kFillPictures[] = {
    {"WholePage", WholePage, 100, 100},
    {"Serpentine", VerticalSerpentine, 0, 0},
    {"Maze", Maze, 0, 0},
    {"Comb", Comb, 0, 0},
};

// A PCX file of 8 bits per pixel, one plane, run-length encoded, with the
// 256-colour palette behind the marker byte.
inline Bytes EncodePcx(int width, int height, const std::vector<uint8_t>& pixels, const std::vector<uint8_t>& rgb) {
  Bytes f(128, 0);
  auto word = [&](int at, int v) {
    f[at] = static_cast<uint8_t>(v);
    f[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  f[0] = 0x0A;
  f[1] = 5;
  f[2] = 1;
  f[3] = 8;
  word(8, width - 1);
  word(10, height - 1);
  word(12, 72);
  word(14, 72);
  f[65] = 1;
  const int line_bytes = width + (width & 1);
  word(66, line_bytes);
  word(68, 1);
  for (int y = 0; y < height; ++y) {
    const uint8_t* line = pixels.data() + static_cast<size_t>(y) * width;
    for (int x = 0; x < line_bytes;) {
      const uint8_t v = x < width ? line[x] : 0;
      int n = 1;
      while (x + n < width && n < 63 && line[x + n] == v) ++n;
      if (n > 1 || v >= 0xC0) f.push_back(static_cast<uint8_t>(0xC0 | n));
      f.push_back(v);
      x += n;
    }
  }
  f.push_back(0x0C);
  f.insert(f.end(), rgb.begin(), rgb.end());
  return f;
}

// A smooth two-way colour ramp error-diffused into the 256 palette entries:
// neighbouring pixels hardly ever match, as in a scanned photograph.
// DetailedPcx: the same, 256 x 256, into `colours` entries (16 or 256) of
// a table of colours apart from each other, as the file window takes them.
inline Bytes DetailedPcx(int colours) {
  constexpr int kW = 256, kH = 256;
  std::vector<uint8_t> pixels(kW * kH);
  std::vector<int> error(kW + 2, 0), next(kW + 2, 0);
  const int step = 4096 / colours;
  for (int y = 0; y < kH; ++y) {
    std::fill(next.begin(), next.end(), 0);
    for (int x = 0; x < kW; ++x) {
      const int want = ((x * 3 + y * 2) * 4095) / (5 * 255) + error[x + 1] / 16;
      int level = (want + step / 2) / step;
      level = level < 0 ? 0 : level >= colours ? colours - 1 : level;
      const int err = want - level * step;
      error[x + 2] += err * 7;
      next[x] += err * 3;
      next[x + 1] += err * 5;
      next[x + 2] += err;
      pixels[y * kW + x] = static_cast<uint8_t>(level);
    }
    error.swap(next);
  }
  std::vector<uint8_t> rgb(768);
  for (int i = 0; i < colours; ++i) {
    rgb[3 * i] = static_cast<uint8_t>(i * 255 / (colours - 1));
    rgb[3 * i + 1] = static_cast<uint8_t>((i * 7 * 256 / colours) & 255);
    rgb[3 * i + 2] = static_cast<uint8_t>(255 - i * 255 / (colours - 1));
  }
  return EncodePcx(kW, kH, pixels, rgb);
}

inline Bytes DitheredPcx() {
  constexpr int kW = 256, kH = 512;
  std::vector<uint8_t> pixels(kW * kH);
  std::vector<int> error(kW + 2, 0), next(kW + 2, 0);
  for (int y = 0; y < kH; ++y) {
    std::fill(next.begin(), next.end(), 0);
    for (int x = 0; x < kW; ++x) {
      // Wanted: 0..255 * 16, quantised to 32 levels.
      const int want = ((x * 3 + y) * 16 * 255) / (3 * 255 + 511) + error[x + 1] / 16;
      int level = (want + 64) / 128;
      level = level < 0 ? 0 : level > 31 ? 31 : level;
      const int err = want - level * 128;
      error[x + 2] += err * 7;
      next[x] += err * 3;
      next[x + 1] += err * 5;
      next[x + 2] += err;
      pixels[y * kW + x] = static_cast<uint8_t>(level * 8 + ((x + y) & 7));
    }
    error.swap(next);
  }
  std::vector<uint8_t> rgb(768);
  for (int i = 0; i < 256; ++i) {
    rgb[3 * i] = static_cast<uint8_t>(i);
    rgb[3 * i + 1] = static_cast<uint8_t>((i * 3) & 255);
    rgb[3 * i + 2] = static_cast<uint8_t>(255 - i);
  }
  return EncodePcx(kW, kH, pixels, rgb);
}

}  // namespace bench_pictures
