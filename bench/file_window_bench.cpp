// A PCX through the file window as a picture of the bank: read through the
// emulated DOS, decoded, its colours kept (16) or chosen (256), written onto
// the work page and the bank's DAC entries. The pictures are 256 x 256
// error-diffused ramps (bench/pictures.h, DetailedPcx); bench/compare.py sets
// them against Pillow's decode, and the 256-colour one against Pillow's
// decode and quantise to 16.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/pictures.h"
#include "display/pages.h"
#include "display/vga_mode.h"
#include "panels/file_window.h"
#include "platform/machine.h"
#include "tests/test_machine.h"

namespace {

struct FileWindowRig {
  std::filesystem::path dir;
  std::unique_ptr<testpc::QuietPc> pc;

  FileWindowRig() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "piq-bench-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) return;
    dir = tmpl;
    for (int colours : {16, 256}) {
      const bench_pictures::Bytes file = bench_pictures::DetailedPcx(colours);
      std::ofstream(dir / (colours == 16 ? "C16.PCX" : "C256.PCX"), std::ios::binary)
          .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }
    pc::MachineConfig config;
    config.working_dir = dir.string();
    pc = std::make_unique<testpc::QuietPc>(config);
    InitGraphics();
    SelectPage(3);
  }
  ~FileWindowRig() {
    pc.reset();
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  }
};

void RunLoad(benchmark::State& state, const char* name) {
  FileWindowRig rig;
  if (!rig.pc) {
    state.SkipWithError("no directory for the pictures");
    return;
  }
  for (auto _ : state) {
    TFilewindow window;
    window.FileName = name;
    if (!window.LoadPicture(".PCX")) {
      state.SkipWithError("the load failed");
      break;
    }
    benchmark::ClobberMemory();
  }
}

void BM_FileWindowPcx16(benchmark::State& state) { RunLoad(state, "C16"); }
void BM_FileWindowPcx256(benchmark::State& state) { RunLoad(state, "C256"); }

}  // namespace

BENCHMARK(BM_FileWindowPcx16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileWindowPcx256)->Unit(benchmark::kMillisecond);
