// The native floors of bench/compare.py: the same work as Piq+'s, written
// plainly in C++ on host memory with no emulated card between, so a figure
// can say how far the program stands from what the machine itself does.
// - BM_NativeSpanFill<picture>: a 4-connected scan-line fill of the fill
//   pictures (a stack of spans, each line scanned left and right from a
//   seed), back and forth between two colours as the program's benchmark;
// - BM_NativePcxDecode<file>: the run-length decode of a PCX file held in
//   memory into a 256-wide picture, its palette copied;
// - BM_NativePageCopy: a memcpy of the 64 KB of a page, the floor of undo,
//   redo and recording a step.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/anchor.h"
#include "bench/pictures.h"

namespace {

using namespace bench_pictures;

void SpanFill(uint8_t* page, int x, int y, uint8_t fill) {
  const uint8_t target = page[y * 256 + x];
  if (target == fill) return;
  struct Seed {
    uint8_t x, y;
  };
  static std::vector<Seed> stack;
  stack.clear();
  stack.push_back({uint8_t(x), uint8_t(y)});
  while (!stack.empty()) {
    const Seed s = stack.back();
    stack.pop_back();
    uint8_t* line = page + s.y * 256;
    if (line[s.x] != target) continue;
    int l = s.x, r = s.x;
    while (l > 0 && line[l - 1] == target) --l;
    while (r < 255 && line[r + 1] == target) ++r;
    std::memset(line + l, fill, size_t(r - l + 1));
    for (int dy : {-1, 1}) {
      const int ny = s.y + dy;
      if (ny < 0 || ny > 255) continue;
      const uint8_t* next = page + ny * 256;
      for (int i = l; i <= r; ++i) {
        if (next[i] == target && (i == l || next[i - 1] != target)) stack.push_back({uint8_t(i), uint8_t(ny)});
      }
    }
  }
}

void BM_NativeSpanFill(benchmark::State& state, const FillPicture& picture) {
  Picture page = picture.make();
  bool to_b = true;
  for (auto _ : state) {
    SpanFill(page.data(), picture.x, picture.y, to_b ? kB : kA);
    to_b = !to_b;
    benchmark::ClobberMemory();
  }
}

// The decode of an 8-bit, one-plane PCX: runs that may cross lines, the
// line's padding skipped, the picture's first 256 columns kept.
bool PcxDecode(const Bytes& file, std::vector<uint8_t>& pixels, uint8_t palette[768]) {
  if (file.size() < 128 + 769) return false;
  const int width = (file[8] | file[9] << 8) - (file[4] | file[5] << 8) + 1;
  const int height = (file[10] | file[11] << 8) - (file[6] | file[7] << 8) + 1;
  const int line_bytes = std::max<int>(file[66] | file[67] << 8, width);
  const int kept = std::min(width, 256);
  pixels.assign(size_t(256) * height, 0);
  size_t pos = 128;
  const size_t end = file.size() - 769;
  int x = 0, y = 0;
  uint8_t* line = pixels.data();
  while (y < height && pos < end) {
    uint8_t b = file[pos++], n = 1;
    if (b >= 0xC0) {
      n = b & 0x3F;
      b = file[pos++];
    }
    if (n == 1 && x + 1 < line_bytes) {
      if (x < kept) line[x] = b;
      ++x;
      continue;
    }
    while (n > 0) {
      const int k = std::min<int>(n, line_bytes - x);
      if (x < kept) std::memset(line + x, b, size_t(std::min(k, kept - x)));
      x += k;
      n = uint8_t(n - k);
      if (x >= line_bytes) {
        x = 0;
        if (++y == height) break;
        line += 256;
      }
    }
  }
  std::memcpy(palette, file.data() + file.size() - 768, 768);
  return true;
}

void BM_NativePcxDecode(benchmark::State& state, Bytes file) {
  std::vector<uint8_t> pixels;
  uint8_t palette[768];
  for (auto _ : state) {
    if (!PcxDecode(file, pixels, palette)) {
      state.SkipWithError("not a PCX of this kind");
      break;
    }
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
}

Bytes MenuPcx() {
  std::ifstream in(std::filesystem::path(PIQ_BUILD_DIR) / "PIQMENU.PCX", std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void BM_NativePageCopy(benchmark::State& state) {
  AnchorBuffers buffers(65536);
  for (auto _ : state) {
    buffers.Copy();
    benchmark::ClobberMemory();
  }
}

const int kRegistered = [] {
  for (const FillPicture& p : kFillPictures)
    benchmark::RegisterBenchmark((std::string("BM_NativeSpanFill") + p.name).c_str(),
                                 [&p](benchmark::State& state) { BM_NativeSpanFill(state, p); })
        ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_NativePcxDecodeDithered",
                               [](benchmark::State& state) { BM_NativePcxDecode(state, DitheredPcx()); })
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_NativePcxDecodeMenu", [](benchmark::State& state) { BM_NativePcxDecode(state, MenuPcx()); })
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_NativePcxDecodeC16",
                               [](benchmark::State& state) { BM_NativePcxDecode(state, DetailedPcx(16)); })
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_NativePcxDecodeC256",
                               [](benchmark::State& state) { BM_NativePcxDecode(state, DetailedPcx(256)); })
      ->Unit(benchmark::kMillisecond);
  return 0;
}();

}  // namespace

BENCHMARK(BM_NativePageCopy)->Unit(benchmark::kMillisecond);
