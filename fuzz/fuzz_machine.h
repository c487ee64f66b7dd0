// The emulated PC a fuzz target loads its inputs on: one machine for the
// whole session, in the tweaked mode, working in a temporary directory of its
// own, with pages and DAC set to known contents that a load may only change
// where its caller lets it.
#pragma once
#include <stdlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "display/pages.h"
#include "display/palette.h"
#include "display/vga_mode.h"
#include "panels/color_window.h"
#include "platform/machine.h"
#include "tests/test_machine.h"

namespace fuzzpc {

inline uint8_t Pattern(int page, int x, int y) { return static_cast<uint8_t>(x * 7 + y * 13 + page * 101); }

class Rig {
 public:
  Rig() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "piq-fuzz-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) abort();
    dir_ = tmpl;
    pc::MachineConfig config;
    config.working_dir = dir_.string();
    machine_ = testpc::MakeCurrentMachine(host_, config);
    WindowGranularity = 64;
    InitGraphics();
    PageLines = 256;
    for (int p = 0; p < 4; ++p)
      for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) testpc::SetPagePixel(machine_->vga, p, x, y, Pattern(p, x, y));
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
  void CheckPagesAndRestore(int first, int end, const char* what) {
    for (int line = 0; line < 1024; ++line)
      for (int x = 0; x < 256; ++x) {
        const int p = line / 256, y = line % 256;
        const uint8_t want = Pattern(p, x, y);
        if (testpc::PagePixel(machine_->vga, p, x, y) == want) continue;
        if (line < first || line >= end) {
          std::fprintf(stderr, "%s: page %d pixel %d,%d written outside lines %d..%d\n", what, p, x, y, first, end - 1);
          abort();
        }
        testpc::SetPagePixel(machine_->vga, p, x, y, want);
      }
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
  testpc::QuietHost host_;
  std::filesystem::path dir_;
  std::unique_ptr<pc::Machine> machine_;
  DacBlock dac_{};
};

inline Rig& TheRig() {
  static Rig rig;
  return rig;
}

}  // namespace fuzzpc
