// The emulated PC a fuzz target loads its inputs on: one machine for the
// whole session, in the tweaked mode, working in a temporary directory of its
// own, with pages and DAC set to known contents that a load may only change
// where its caller lets it.
#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "display/display_state.h"
#include "display/pages.h"
#include "display/palette.h"
#include "display/vga_mode.h"
#include "panels/color_window.h"
#include "platform/machine.h"
#include "shell/program_state.h"
#include "tests/test_machine.h"

namespace fuzzpc {

inline uint8_t Pattern(int page, int x, int y) { return static_cast<uint8_t>(x * 7 + y * 13 + page * 101); }

class Rig {
 public:
  Rig() {
    // Each input is written to a file and read back: in memory where the
    // host has a memory file system, so that no disk sees every input.
    std::error_code ec;
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0
            ? std::filesystem::path("/dev/shm")
            : std::filesystem::temp_directory_path();
    std::string tmpl = (base / "piq-fuzz-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) abort();
    dir_ = tmpl;
    pc::MachineConfig config;
    config.working_dir = dir_.string();
    machine_ = testpc::MakeCurrentMachine(host_, config);
    Display().WindowGranularity = 64;
    InitGraphics();
    Display().PageLines = 256;
    for (int p = 0; p < 4; ++p)
      for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) testpc::SetPagePixel(machine_->vga, p, x, y, Pattern(p, x, y));
    pages_.assign(machine_->vga.RawMemory(), machine_->vga.RawMemory() + 4 * 65536);
    for (size_t i = 0; i < dac_.size(); ++i) dac_[i] = static_cast<uint8_t>((i * 11 + 5) % 64);
    WriteDacBlock(dac_);
  }
  ~Rig() {
    testpc::DropMachine(machine_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  void Write(const std::string& name, const uint8_t* data, size_t size) const {
    std::ofstream out(dir_ / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  void Remove(const std::string& name) const {
    std::error_code ec;
    std::filesystem::remove(dir_ / name, ec);
  }

  // Checks that the pages hold their pattern outside lines first..end-1 of
  // the window (line 256 p + y is line y of page p) and puts it back inside.
  // Line L is bytes 256 L .. 256 L + 255 of the memory, so both are a
  // comparison and a copy of whole runs of bytes.
  void CheckPagesAndRestore(int first, int end, const char* what) {
    const uint8_t* now = machine_->vga.RawMemory();
    const size_t lo = static_cast<size_t>(first) * 256, hi = static_cast<size_t>(end) * 256;
    for (auto [from, to] : {std::pair{size_t{0}, lo}, std::pair{hi, pages_.size()}}) {
      if (from >= to || std::memcmp(now + from, pages_.data() + from, to - from) == 0) continue;
      size_t i = from;
      while (now[i] == pages_[i]) ++i;
      std::fprintf(stderr, "%s: page %zu pixel %zu,%zu written outside lines %d..%d\n", what, i >> 16, i & 255,
                   (i >> 8) & 255, first, end - 1);
      abort();
    }
    if (lo < hi) std::memcpy(machine_->vga.RawMemory() + lo, pages_.data() + lo, hi - lo);
  }

  // Checks that DAC entries outside first..first+count-1 kept their colours,
  // then restores all of them.
  void CheckDacAndRestore(int first, int count, const char* what) {
    DacBlock now;
    ReadDacBlock(now);
    for (int i = 0; i < 256; ++i) {
      if (i >= first && i < first + count) continue;
      if (now[3 * i] != dac_[3 * i] || now[3 * i + 1] != dac_[3 * i + 1] || now[3 * i + 2] != dac_[3 * i + 2]) {
        std::fprintf(stderr, "%s: DAC entry %d changed outside %d..%d\n", what, i, first, first + count - 1);
        abort();
      }
    }
    if (now != dac_) WriteDacBlock(dac_);
  }

  void CheckNothingOpen(const char* what) {
    if (machine_->dos.OpenFiles() != 0) {
      std::fprintf(stderr, "%s: a file was left open\n", what);
      abort();
    }
  }

 private:
  ProgramState state_;  // the program's state for the whole session
  testpc::QuietHost host_;
  std::filesystem::path dir_;
  std::unique_ptr<pc::Machine> machine_;
  DacBlock dac_{};
  std::vector<uint8_t> pages_;  // pages 0..3 with their pattern, as the memory stores them
};

inline Rig& TheRig() {
  static Rig rig;
  return rig;
}

}  // namespace fuzzpc
