// The register writes of the pixel paths, each a 16-bit OUT of index and
// value as the program makes them: the map mask before a plane write, the
// read map before a plane read. The value changes with every write, so the
// card does the full work each time. Goal: under 5 ns a write.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "display/vga_mode.h"
#include "platform/bus.h"
#include "tests/test_machine.h"

namespace {

// Value(i) is the data byte of write i.
template <class Value>
void RunWrites(benchmark::State& state, uint16_t port, uint8_t index, Value value) {
  testpc::QuietPc pc;
  InitGraphics();
  uint32_t i = 0;
  for (auto _ : state) {
    pc::OutW(port, static_cast<uint16_t>(index | value(i++) << 8));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_MapMaskWrite(benchmark::State& state) {
  RunWrites(state, 0x3C4, 0x02, [](uint32_t i) { return static_cast<uint8_t>(1u << (i & 3)); });
}
void BM_ReadMapWrite(benchmark::State& state) {
  RunWrites(state, 0x3CE, 0x04, [](uint32_t i) { return static_cast<uint8_t>(i & 3); });
}

}  // namespace

BENCHMARK(BM_MapMaskWrite);
BENCHMARK(BM_ReadMapWrite);
