// The PCX load as the start-up runs it for the menu artwork (onto page 0,
// 512 lines down the window): the dithered picture of bench/pictures.h,
// where hardly two neighbouring pixels match, and the program's own
// PIQMENU.PCX. bench/compare.py sets both against Pillow's decoder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/pictures.h"
#include "display/pages.h"
#include "display/vga_mode.h"
#include "formats/pcx.h"
#include "platform/machine.h"
#include "tests/test_machine.h"

namespace {

// A machine working in a directory of its own that holds both pictures.
struct PcxRig {
  std::filesystem::path dir;
  std::unique_ptr<testpc::QuietPc> pc;

  PcxRig() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "piq-bench-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) return;
    dir = tmpl;
    const bench_pictures::Bytes dithered = bench_pictures::DitheredPcx();
    std::ofstream(dir / "DITHER.PCX", std::ios::binary)
        .write(reinterpret_cast<const char*>(dithered.data()), static_cast<std::streamsize>(dithered.size()));
    std::error_code ec;
    std::filesystem::copy_file(std::filesystem::path(PIQ_BUILD_DIR) / "PIQMENU.PCX", dir / "PIQMENU.PCX", ec);
    pc::MachineConfig config;
    config.working_dir = dir.string();
    pc = std::make_unique<testpc::QuietPc>(config);
    InitGraphics();
    SelectPage(0);
  }
  ~PcxRig() {
    pc.reset();
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  }
};

void RunLoad(benchmark::State& state, const char* name) {
  PcxRig rig;
  if (!rig.pc || !std::filesystem::exists(rig.dir / name)) {
    state.SkipWithError((std::string(name) + " is missing").c_str());
    return;
  }
  for (auto _ : state) {
    PcxReader reader;
    if (!PcxLoad(name, 0, 0, 512, reader)) {
      state.SkipWithError("the load drew nothing");
      break;
    }
    benchmark::ClobberMemory();
  }
  state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(rig.dir / name));
}

void BM_PcxLoadDithered(benchmark::State& state) { RunLoad(state, "DITHER.PCX"); }
void BM_PcxLoadMenu(benchmark::State& state) { RunLoad(state, "PIQMENU.PCX"); }

}  // namespace

BENCHMARK(BM_PcxLoadDithered)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PcxLoadMenu)->Unit(benchmark::kMillisecond);
