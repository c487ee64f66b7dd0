// The box fill's fast path against the pixel path: FillSpan stores one byte
// per four pixels through the map mask, HLine goes pixel by pixel through
// the clip test and a read-modify-write of the plane. A full 256-pixel line
// should cost the span well under a quarter of the pixel path. Also a cursor
// poll with motion (restore, save and draw of 8 x 8 pixels).
#include <benchmark/benchmark.h>

#include <memory>

#include "display/blocks.h"
#include "display/display_state.h"
#include "display/pages.h"
#include "display/vga_mode.h"
#include "drawing/primitives.h"
#include "panels/cursor.h"
#include "panels/panel_state.h"
#include "platform/machine.h"
#include "tests/test_machine.h"

namespace {

struct Rig {
  testpc::QuietPc quiet;
  Rig() {
    Display().WindowGranularity = 64;
    InitGraphics();
    Display().PageLines = 256;
    SelectPage(2);
  }
  ~Rig() { SelectPage(0); }
};

void BM_FillSpanLine(benchmark::State& state) {
  Rig rig;
  uint8_t y = 0;
  for (auto _ : state) FillSpan(0, y++, 255, 0x91);
  state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_FillSpanLine);

void BM_HLineSetLine(benchmark::State& state) {
  Rig rig;
  int16_t y = 0;
  for (auto _ : state) {
    HLine(0, y, 255, 0x91, ModeSet);
    y = static_cast<int16_t>((y + 1) & 255);
  }
  state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_HLineSetLine);

void BM_CursorPollWithMotion(benchmark::State& state) {
  Rig rig;
  Panels().Mouse = TCursor{};
  Panels().Mouse.Init();
  AllocBlock(0, 0, 7, 7, Display().CursorShape);
  GetBlock(0, 0, 7, 7, Display().CursorShape.Pointer);
  Panels().Mouse.Show(true);
  int dx = 1;
  for (auto _ : state) {
    rig.quiet.machine->mouse.AddMotion(dx, 0);
    if (Panels().Mouse.X >= 250) dx = -1;
    if (Panels().Mouse.X <= 5) dx = 1;
    Panels().Mouse.Poll();
  }
  Panels().Mouse.Show(false);
  FreeBlock(Display().CursorShape);
  Panels().Mouse.Done();
  Panels().Mouse = TCursor{};
}
BENCHMARK(BM_CursorPollWithMotion);

}  // namespace
