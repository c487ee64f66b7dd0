// A fresh emulated PC for the picture-file tests, working in a temporary
// directory of its own, with helpers to look at pages, the DAC and files.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "display/blocks.h"
#include "display/display_state.h"
#include "display/pages.h"
#include "display/palette.h"
#include "display/vga_mode.h"
#include "panels/color_window.h"
#include "panels/panel_state.h"
#include "platform/machine.h"
#include "tests/temp_dirs.h"
#include "tests/test_machine.h"

namespace files_test {

using Bytes = std::vector<uint8_t>;
using Page = std::vector<uint8_t>;  // 256 x 256 pixels, line by line

using testpc::MakeTempDir;

inline Bytes ReadHostFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteHostFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class MachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeTempDir("piq-files");
    pc::MachineConfig config;
    config.working_dir = dir_.string();
    machine_ = testpc::MakeCurrentMachine(host_, config);
    Display().WindowGranularity = 64;
    InitGraphics();
    Panels().ColorWindow.PaletteBase = 128;
    Display().PageLines = 256;
  }
  void TearDown() override {
    SelectPage(0);
    Panels().ColorWindow.PaletteBase = 128;
    testpc::DropMachine(machine_);
    testpc::RemoveTempDir(dir_);
  }

  std::filesystem::path Host(const std::string& name) const { return dir_ / name; }

  // The names in the working directory, as the host sees them.
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  static Page ReadPage(int16_t page) {
    const int16_t work = Display().WorkPage;
    SelectPage(page);
    Page p(256 * 256);
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) p[y * 256 + x] = GetPixel(static_cast<uint8_t>(x), static_cast<uint8_t>(y));
    SelectPage(work);
    return p;
  }

  // Every pixel of the page gets a value of its own position, so a pixel
  // written in the wrong place or not at all shows.
  static void FillPage(int16_t page, uint8_t seed) {
    const int16_t work = Display().WorkPage;
    SelectPage(page);
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x)
        PutPixel(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<uint8_t>(x * 3 + y * 5 + seed));
    SelectPage(work);
  }

  static DacBlock ReadDac() {
    DacBlock b;
    ReadDacBlock(b);
    return b;
  }

  // A DAC of arbitrary 6-bit values, different for every entry.
  static DacBlock SetArbitraryDac(uint8_t seed) {
    DacBlock b;
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>((i * 11 + seed) % 64);
    WriteDacBlock(b);
    return b;
  }

  testpc::QuietHost host_;
  std::filesystem::path dir_;
  std::unique_ptr<pc::Machine> machine_;
};

}  // namespace files_test
