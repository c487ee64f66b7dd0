// Composing one monitor frame of the tweaked mode against a plain copy of
// the same number of output bytes (256 x 256 x 4). The ratio is what the
// front ends pay per frame over the least any presentation costs. The
// copy's buffers lie a fixed distance apart (bench/anchor.h), so the anchor
// does not swing with where the allocator puts them.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "bench/alternate.h"
#include "bench/anchor.h"
#include "platform/bus.h"
#include "platform/machine.h"
#include "tests/test_machine.h"
#include "tests/tweaked_mode.h"

namespace {

struct Rig {
  testpc::QuietPc quiet;

  Rig() {
    testpc::ProgramTweakedMode();
    for (uint32_t a = 0; a < 0x10000; ++a)
      for (int p = 0; p < 4; ++p) quiet.machine->vga.SetPlaneAt(p, a, static_cast<uint8_t>(a * 4 + p * 7));
    // Display start inside page 2 with the strip below it, as the editor shows it.
    testpc::SetDisplayStart(0x8800);
    testpc::WaitRetrace();
  }
};

constexpr size_t kPixels = 256 * 256;

void BM_ComposeFrame(benchmark::State& state) {
  Rig rig;
  std::vector<uint32_t> out(kPixels);
  for (auto _ : state) {
    rig.quiet.machine->vga.ComposeFrame(out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPixels * 4);
}
BENCHMARK(BM_ComposeFrame);

void BM_PlainCopy(benchmark::State& state) {
  AnchorBuffers anchor(kPixels * 4);
  for (auto _ : state) {
    anchor.Copy();
    benchmark::DoNotOptimize(anchor.Destination());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPixels * 4);
}
BENCHMARK(BM_PlainCopy);

// Both in one loop, alternating, so that they see the same machine state;
// counters: ratio = compose time / copy time (target: at most 4).
void BM_ComposeToCopyRatio(benchmark::State& state) {
  Rig rig;
  std::vector<uint32_t> out(kPixels);
  AnchorBuffers anchor(kPixels * 4);
  TimeAlternately(
      state, "compose",
      [&] {
        rig.quiet.machine->vga.ComposeFrame(out.data());
        benchmark::DoNotOptimize(out.data());
      },
      "copy",
      [&] {
        anchor.Copy();
        benchmark::DoNotOptimize(anchor.Destination());
      });
}
BENCHMARK(BM_ComposeToCopyRatio);

}  // namespace
