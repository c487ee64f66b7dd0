// Flood fill over the whole 256 x 256 page: a uniform page (256 long runs)
// and the worst shapes for the run bookkeeping (one-pixel corridors, 32768
// runs chained one after the other, a comb of 128 teeth), the pictures of
// bench/pictures.h, against a plain loop that writes the same number of
// pixels through PutPixel. The goal: the worst fill within one frame of the
// mode (15.5 ms) on one core; bench/compare.py sets the fills against
// OpenCV's. BM_FloodFillTool: the same fills as the fill tool runs them,
// with the undo step recorded after each.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/pictures.h"
#include "display/artwork.h"
#include "display/blocks.h"
#include "display/display_state.h"
#include "display/pages.h"
#include "display/vga_mode.h"
#include "drawing/flood_fill.h"
#include "drawing/primitives.h"
#include "formats/pcx.h"
#include "panels/coord_window.h"
#include "panels/cursor.h"
#include "panels/panel_state.h"
#include "panels/undo.h"
#include "platform/machine.h"
#include "tests/test_machine.h"

namespace {

using namespace bench_pictures;

struct Pc {
  testpc::QuietPc quiet;
  Pc() {
    InitGraphics();
    SelectPage(2);
  }
};

void Put(const Picture& p) {
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) PutPixel(int16_t(x), int16_t(y), p[y * 256 + x]);
}

Picture GetPicture() {
  Picture p(65536);
  GetPage(p.data());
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

void BM_FloodFill(benchmark::State& state, const FillPicture& picture) {
  RunFill(state, picture.make(), picture.x, picture.y);
}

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

// The editor as the start-up leaves it for a tool: the artwork
// (PIQMENU.PCX) on pages 0 and 1, the cursor's shape cut from it, the
// cursor and the coordinates window ready with room for what they cover;
// page 2 the work page. Without the artwork and those blocks the window
// would stay drawn into the picture when it is taken off.
struct Editor {
  testpc::QuietPc quiet{Config()};
  bool ready = false;

  Editor() {
    InitGraphics();
    Panels().Mouse.Init();
    SelectPage(0);
    PcxReader reader;
    ready = PcxLoad("PIQMENU.PCX", 0, 0, 512, reader);
    Panels().CoordWindow.Init();
    AllocBlock(ArtCursor.X1, ArtCursor.Y1, ArtCursor.X2, ArtCursor.Y2, Display().CursorShape);
    GetBlock(ArtCursor.X1, ArtCursor.Y1, ArtCursor.X2, ArtCursor.Y2, Display().CursorShape.Pointer);
    SelectPage(2);
  }
  static pc::MachineConfig Config() {
    pc::MachineConfig config;
    config.working_dir = PIQ_BUILD_DIR;
    return config;
  }
};

// The fill tool's work for a click, end to end as the program runs it: the
// cursor and the coordinates window taken off, the fill, both put back, and
// the step of the undo history the main loop records after the use (the
// page read from under the cursor and the window, compared and packed). The
// cursor and the coordinates window are shown and the history holds the
// picture, as in the editor.
void BM_FloodFillTool(benchmark::State& state, const FillPicture& picture) {
  Editor editor;
  if (!editor.ready) {
    state.SkipWithError("PIQMENU.PCX is missing from the build directory");
    return;
  }
  Put(picture.make());
  TPictureUndo& undo = Panels().PictureUndo;
  undo.Reset();
  undo.Init();
  TCursor& mouse = Panels().Mouse;
  mouse.X = int16_t(picture.x);
  mouse.Y = int16_t(picture.y);
  mouse.Show(true);
  Panels().CoordWindow.Show();
  bool to_b = true;
  for (auto _ : state) {
    mouse.Show(false);
    Panels().CoordWindow.Hide();
    FloodFill(int16_t(picture.x), int16_t(picture.y), to_b ? kB : kA);
    Panels().CoordWindow.Show();
    mouse.Show(true);
    undo.Record();
    to_b = !to_b;
  }
  // Every use filled the whole region, none was blocked by what lay over it.
  mouse.Show(false);
  Panels().CoordWindow.Hide();
  state.counters["pixels"] = CountOf(GetPicture(), to_b ? kA : kB);
  undo.Reset();
}

// BM_FloodFillWholePage, BM_FloodFillSerpentine, BM_FloodFillMaze, BM_FloodFillComb,
// and BM_FloodFillTool with the same names.
const int kRegistered = [] {
  for (const FillPicture& p : kFillPictures)
    benchmark::RegisterBenchmark((std::string("BM_FloodFill") + p.name).c_str(),
                                 [&p](benchmark::State& state) { BM_FloodFill(state, p); })
        ->Unit(benchmark::kMillisecond);
  for (const FillPicture& p : kFillPictures)
    benchmark::RegisterBenchmark((std::string("BM_FloodFillTool") + p.name).c_str(),
                                 [&p](benchmark::State& state) { BM_FloodFillTool(state, p); })
        ->Unit(benchmark::kMillisecond);
  return 0;
}();

}  // namespace

BENCHMARK(BM_PutPixelLoop)->Arg(65536)->Arg(32896)->Arg(32767)->Unit(benchmark::kMillisecond);
