// Composing one monitor frame of the tweaked mode against a plain copy of
// the same number of output bytes (256 x 256 x 4). The ratio is what the
// front ends pay per frame over the least any presentation costs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/alternate.h"
#include "platform/bus.h"
#include "platform/machine.h"
#include "tests/test_machine.h"

namespace {

struct Rig {
  testpc::QuietPc quiet;

  Rig() {
    pc::Regs r;
    r.ax = 0x13;
    pc::Interrupt(0x10, r);
    // The tweaked mode: unlock, the mode table, the 28 MHz clock.
    pc::Out(0x3D4, 0x11);
    pc::Out(0x3D5, pc::In(0x3D5) & 0x7F);
    static const uint8_t kCrtc[][2] = {{0x00, 0x5F}, {0x01, 0x3F}, {0x02, 0x40}, {0x03, 0x82}, {0x04, 0x4E},
                                       {0x05, 0x9A}, {0x06, 0x23}, {0x07, 0xB2}, {0x08, 0x00}, {0x09, 0x61},
                                       {0x10, 0x0A}, {0x11, 0xAC}, {0x12, 0xFF}, {0x13, 0x20}, {0x14, 0x00},
                                       {0x15, 0x07}, {0x16, 0x17}, {0x17, 0xE3}};
    for (const auto& e : kCrtc) pc::OutW(0x3D4, static_cast<uint16_t>(e[0] | e[1] << 8));
    pc::OutW(0x3C4, 0x0101);
    pc::OutW(0x3C4, 0x0404);
    pc::OutW(0x3CE, 0x4005);
    pc::OutW(0x3CE, 0x0506);
    pc::Out(0x3C0, 0x30);
    pc::Out(0x3C1, 0x41);
    pc::Out(0x3C2, 0x07);
    for (uint32_t a = 0; a < 0x10000; ++a)
      for (int p = 0; p < 4; ++p) quiet.machine->vga.SetPlaneAt(p, a, static_cast<uint8_t>(a * 4 + p * 7));
    // Display start inside page 2 with the strip below it, as the editor shows it.
    pc::OutW(0x3D4, 0x880C);
    pc::OutW(0x3D4, 0x000D);
    while (pc::In(0x3DA) & 8) {
    }
    while (!(pc::In(0x3DA) & 8)) {
    }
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
  std::vector<uint32_t> in(kPixels, 0x123456), out(kPixels);
  for (auto _ : state) {
    std::memcpy(out.data(), in.data(), kPixels * 4);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kPixels * 4);
}
BENCHMARK(BM_PlainCopy);

// Both in one loop, alternating, so that they see the same machine state;
// counters: ratio = compose time / copy time (target: at most 4).
void BM_ComposeToCopyRatio(benchmark::State& state) {
  Rig rig;
  std::vector<uint32_t> in(kPixels, 0x123456), out(kPixels);
  TimeAlternately(
      state, "compose",
      [&] {
        rig.quiet.machine->vga.ComposeFrame(out.data());
        benchmark::DoNotOptimize(out.data());
      },
      "copy",
      [&] {
        std::memcpy(out.data(), in.data(), kPixels * 4);
        benchmark::DoNotOptimize(out.data());
      });
}
BENCHMARK(BM_ComposeToCopyRatio);

}  // namespace
