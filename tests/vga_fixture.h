// A fresh emulated PC for the VGA tests, with a host that counts what the
// card and the BIOS hand to it, and the tweaked 256 x 256 mode programmed
// through the ports the way the program does it.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/bus.h"
#include "platform/machine.h"
#include "tests/test_machine.h"
#include "tests/tweaked_mode.h"

namespace vgatest {

class CountingHost : public pc::Host {
 public:
  void OnRetrace(pc::Machine& m) override {
    ++retraces;
    retrace_times.push_back(m.now_ns());
  }
  void OnDelay(pc::Machine&, uint32_t) override {}
  void OnKeyWait(pc::Machine&) override { throw pc::RunEnded{0}; }
  void OnText(pc::Machine&, std::string_view) override {}
  void OnModeSet(pc::Machine&, uint8_t mode) override { modes.push_back(mode); }

  int retraces = 0;
  std::vector<uint64_t> retrace_times;
  std::vector<uint8_t> modes;
};

using testpc::kModeTable;
using testpc::ModeEntry;

class VgaFixture : public ::testing::Test {
 protected:
  void SetUp() override { Build(pc::MachineConfig{}); }
  void TearDown() override { testpc::DropMachine(machine); }

  void Build(const pc::MachineConfig& config) {
    pc::SetCurrent(nullptr);
    machine = testpc::MakeCurrentMachine(host, config);
  }

  pc::Vga& vga() { return machine->vga; }

  static void SetMode(uint8_t mode) { testpc::SetMode(mode); }
  static void ProgramTweakedMode() { testpc::ProgramTweakedMode(); }
  static void WaitRetrace() { testpc::WaitRetrace(); }
  static void SetDisplayStart(uint16_t address) { testpc::SetDisplayStart(address); }

  static void SetCrtcBit(uint8_t index, uint8_t bit, bool on) {
    pc::Out(0x3D4, index);
    const uint8_t v = pc::In(0x3D5);
    pc::OutW(0x3D4, static_cast<uint16_t>(index | ((on ? v | bit : v & ~bit) & 0xFF) << 8));
  }

  static void SetSplitLine(uint16_t line) {
    pc::OutW(0x3D4, static_cast<uint16_t>(0x18 | (line & 0xFE) << 8));
    SetCrtcBit(0x07, 0x10, line & 0x100);
    SetCrtcBit(0x09, 0x40, line & 0x200);
  }

  // Fills every 256 x 256 page with bytes that tell page, line and column
  // apart: pixel (x, y) of page p is (x + 3y + 17p) & 0xFF, directly in the
  // planes.
  void FillPages(int pages) {
    for (int p = 0; p < pages; ++p)
      for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
          testpc::SetPagePixel(vga(), p, x, y, PagePixel(p, x, y));
  }
  static uint8_t PagePixel(int page, int x, int y) { return static_cast<uint8_t>(x + 3 * y + 17 * page); }

  // A DAC in which every index has its own colour.
  void DistinctDac() {
    for (int i = 0; i < 256; ++i) vga().SetDac(i, i & 63, (i >> 2) & 63, 63 - (i & 63));
  }

  std::vector<uint32_t> Frame() {
    std::vector<uint32_t> f(256 * 256);
    vga().ComposeFrame(f.data());
    return f;
  }

  // Pixel (x, y) of page p as the DAC shows it.
  uint32_t Shown(int page, int x, int y) { return vga().DacXrgb(PagePixel(page, x, y)); }

  CountingHost host;
  std::unique_ptr<pc::Machine> machine;
};

}  // namespace vgatest
