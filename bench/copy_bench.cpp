// CopyPage, the latch copy of a whole page (16 KB per plane through the CPU
// window, one read and one write per plane byte), against a memcpy of the
// 64 KB it moves. The ratio is what the emulated card's window path costs
// over the plain move of the same bytes (target: at most 4). The memcpy's
// buffers lie a fixed distance apart (bench/anchor.h), so the anchor does
// not swing with where the allocator puts them.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "bench/alternate.h"
#include "bench/anchor.h"
#include "display/display_state.h"
#include "display/pages.h"
#include "display/vga_mode.h"
#include "platform/bus.h"
#include "platform/machine.h"
#include "tests/test_machine.h"

namespace {

struct CopyRig {
  testpc::QuietPc quiet;

  CopyRig() {
    InitGraphics();
    Display().WindowGranularity = 64;
    SelectPage(0);
    for (uint32_t a = 0; a < 0x10000; ++a)
      for (int p = 0; p < 4; ++p) quiet.machine->vga.SetPlaneAt(p, a, static_cast<uint8_t>(a * 5 + p * 3));
  }
  ~CopyRig() { Display().WindowGranularity = 0; }
};

constexpr size_t kPageBytes = 64 * 1024;  // 16 KB in each of four planes

void BM_CopyPage(benchmark::State& state) {
  CopyRig rig;
  for (auto _ : state) {
    CopyPage(0, 1);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPageBytes);
}
BENCHMARK(BM_CopyPage);

void BM_Memcpy64K(benchmark::State& state) {
  AnchorBuffers anchor(kPageBytes);
  for (auto _ : state) {
    anchor.Copy();
    benchmark::DoNotOptimize(anchor.Destination());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPageBytes);
}
BENCHMARK(BM_Memcpy64K);

// Both in one loop, alternating, so that they see the same machine state;
// counters: ratio = CopyPage time / memcpy time.
void BM_CopyPageToMemcpyRatio(benchmark::State& state) {
  CopyRig rig;
  AnchorBuffers anchor(kPageBytes);
  TimeAlternately(
      state, "copypage", [] { CopyPage(0, 1); }, "memcpy",
      [&] {
        anchor.Copy();
        benchmark::DoNotOptimize(anchor.Destination());
      });
}
BENCHMARK(BM_CopyPageToMemcpyRatio);

}  // namespace
