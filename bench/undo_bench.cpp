// Undo history: recording a step that changed every pixel of page 2 (page
// read through the window, compared, packed) and undoing or redoing it
// (written back through the window), each against the goal of well under one
// frame of the mode (15.5 ms); and the memory a step takes, for a typical
// freehand stroke and for a whole new picture, in the `bytes` counter.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "display/blocks.h"
#include "display/pages.h"
#include "display/vga_mode.h"
#include "panels/panel_state.h"
#include "panels/undo.h"
#include "platform/machine.h"
#include "tests/test_machine.h"

namespace {

struct Pc {
  testpc::QuietPc quiet;
  Pc() {
    InitGraphics();
    SelectPage(2);
    Panels().PictureUndo.Reset();
  }
  ~Pc() { Panels().PictureUndo.Reset(); }
  // Every pixel of page 2 set straight in the planes, not through the
  // program: a picture of its own for each seed.
  void Picture(int seed) {
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x)
        testpc::SetPagePixel(quiet.machine->vga, 2, x, y, static_cast<uint8_t>(128 + ((x * 3 + y * 5 + seed) & 127)));
  }
};

void BM_RecordWholePageStep(benchmark::State& state) {
  Pc pc;
  pc.Picture(0);
  Panels().PictureUndo.Init();
  int seed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    pc.Picture(++seed);
    state.ResumeTiming();
    Panels().PictureUndo.Record();
  }
  state.counters["steps"] = static_cast<double>(Panels().PictureUndo.History.UndoCount(0));
}
BENCHMARK(BM_RecordWholePageStep)->Unit(benchmark::kMillisecond);

// Undo and redo in turn: each one writes all 64 KB of the page back.
void BM_UndoWholePageStep(benchmark::State& state) {
  Pc pc;
  pc.Picture(0);
  Panels().PictureUndo.Init();
  pc.Picture(1);
  Panels().PictureUndo.Record();
  bool undone = false;
  for (auto _ : state) {
    if (undone)
      Panels().PictureUndo.Redo();
    else
      Panels().PictureUndo.Undo();
    undone = !undone;
  }
}
BENCHMARK(BM_UndoWholePageStep)->Unit(benchmark::kMillisecond);

// A freehand stroke of 20 segments of about 6 pixels each (120 pixels) on
// a plain picture, and a new picture over all of page 2.
void BM_StepMemory(benchmark::State& state) {
  Pc pc;
  const bool stroke = state.range(0) == 0;
  double bytes = 0;
  for (auto _ : state) {
    Panels().PictureUndo.Reset();
    pc.Picture(0);
    Panels().PictureUndo.Init();
    if (stroke) {
      int x = 40, y = 60;
      for (int s = 0; s < 20; ++s)
        for (int k = 0; k < 6; ++k) PutPixel(static_cast<int16_t>(x++), static_cast<int16_t>(y += (s & 1)), 137);
    } else {
      pc.Picture(77);
    }
    Panels().PictureUndo.Record();
    bytes = static_cast<double>(Panels().PictureUndo.History.MemoryUsed());
  }
  state.counters["bytes"] = bytes;
}
BENCHMARK(BM_StepMemory)->Arg(0)->Arg(1)->ArgName("whole_page")->Unit(benchmark::kMillisecond);

}  // namespace
