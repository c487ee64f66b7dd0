// Flood fill over the whole 256 x 256 page: a uniform page (256 long runs)
// and the worst shapes for the run bookkeeping (one-pixel corridors, 32768
// runs chained one after the other), against a plain loop that writes the
// same number of pixels through PutPixel. The goal: the worst fill within
// one frame of the mode (15.5 ms) on one core.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "display/blocks.h"
#include "display/pages.h"
#include "display/vga_mode.h"
#include "drawing/flood_fill.h"
#include "drawing/primitives.h"
#include "platform/machine.h"
#include "tests/test_machine.h"

namespace {

constexpr uint8_t kA = 128, kB = 137, kWall = 129;

struct Pc {
  testpc::QuietPc quiet;
  Pc() {
    InitGraphics();
    SelectPage(2);
  }
};

using Picture = std::vector<uint8_t>;

void Put(const Picture& p) {
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) PutPixel(int16_t(x), int16_t(y), p[y * 256 + x]);
}

Picture VerticalSerpentine() {
  Picture p(65536, kA);
  for (int x = 1; x < 256; x += 2)
    for (int y = 0; y < 256; ++y) p[y * 256 + x] = kWall;
  for (int x = 1; x < 256; x += 2) p[((x / 2) % 2 == 0 ? 255 : 0) * 256 + x] = kA;
  return p;
}

Picture Maze() {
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

int CountOf(const Picture& p, uint8_t c) {
  int n = 0;
  for (uint8_t v : p) n += v == c;
  return n;
}

// The same number of pixels written one by one through PutPixel, timed
// with the clock; seconds per pass.
double PlainLoopSeconds(int pixels) {
  constexpr int kPasses = 50;
  const auto t0 = std::chrono::steady_clock::now();
  for (int pass = 0; pass < kPasses; ++pass)
    for (int i = 0; i < pixels; ++i)
      PutPixel(int16_t(i & 255), int16_t((i >> 8) & 255), uint8_t(pass & 1 ? kA : kB));
  const auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(t1 - t0).count() / kPasses;
}

// Fills the region at (x, y) back and forth between two colours, so every
// iteration is a complete fill of the same region.
void RunFill(benchmark::State& state, const Picture& picture, int x, int y) {
  Pc pc;
  Put(picture);
  const int pixels = CountOf(picture, kA);
  bool toB = true;
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    FloodFill(int16_t(x), int16_t(y), toB ? kB : kA);
    toB = !toB;
  }
  const auto t1 = std::chrono::steady_clock::now();
  const double fill =
      std::chrono::duration<double>(t1 - t0).count() / double(std::max<int64_t>(state.iterations(), 1));
  const double plain = PlainLoopSeconds(pixels);
  state.counters["pixels"] = pixels;
  state.counters["plain_loop_ms"] = plain * 1e3;
  // How many times longer the fill takes than writing its pixels one by one.
  state.counters["fill_over_plain"] = fill / plain;
}

void BM_FloodFillWholePage(benchmark::State& state) { RunFill(state, Picture(65536, kA), 100, 100); }
void BM_FloodFillSerpentine(benchmark::State& state) { RunFill(state, VerticalSerpentine(), 0, 0); }
void BM_FloodFillMaze(benchmark::State& state) { RunFill(state, Maze(), 0, 0); }

void BM_PutPixelLoop(benchmark::State& state) {
  Pc pc;
  const int pixels = int(state.range(0));
  uint8_t c = kA;
  for (auto _ : state) {
    for (int i = 0; i < pixels; ++i) PutPixel(int16_t(i & 255), int16_t((i >> 8) & 255), c);
    c ^= 1;
  }
  state.counters["pixels"] = pixels;
}

}  // namespace

BENCHMARK(BM_FloodFillWholePage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloodFillSerpentine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloodFillMaze)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PutPixelLoop)->Arg(65536)->Arg(32896)->Arg(32767)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
