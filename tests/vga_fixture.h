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

struct ModeEntry {
  uint16_t port;
  uint8_t index;
  uint8_t value;
};

// The 23 register writes of the tweaked mode.
inline constexpr ModeEntry kModeTable[23] = {
    {0x3D4, 0x00, 0x5F}, {0x3D4, 0x01, 0x3F}, {0x3D4, 0x02, 0x40}, {0x3D4, 0x03, 0x82},
    {0x3D4, 0x04, 0x4E}, {0x3D4, 0x05, 0x9A}, {0x3D4, 0x06, 0x23}, {0x3D4, 0x07, 0xB2},
    {0x3D4, 0x08, 0x00}, {0x3D4, 0x09, 0x61}, {0x3D4, 0x10, 0x0A}, {0x3D4, 0x11, 0xAC},
    {0x3D4, 0x12, 0xFF}, {0x3D4, 0x13, 0x20}, {0x3D4, 0x14, 0x00}, {0x3D4, 0x15, 0x07},
    {0x3D4, 0x16, 0x17}, {0x3D4, 0x17, 0xE3}, {0x3C4, 0x01, 0x01}, {0x3C4, 0x04, 0x04},
    {0x3CE, 0x05, 0x40}, {0x3CE, 0x06, 0x05}, {0x3C0, 0x10, 0x41}};

class VgaFixture : public ::testing::Test {
 protected:
  void SetUp() override { Build(pc::MachineConfig{}); }
  void TearDown() override { testpc::DropMachine(machine); }

  void Build(const pc::MachineConfig& config) {
    pc::SetCurrent(nullptr);
    machine = testpc::MakeCurrentMachine(host, config);
  }

  pc::Vga& vga() { return machine->vga; }

  static void SetMode(uint8_t mode) {
    pc::Regs r;
    r.ax = mode;
    pc::Interrupt(0x10, r);
  }

  // Mode 13h, the CRTC unlocked, the table, then the 28 MHz clock.
  static void ProgramTweakedMode() {
    SetMode(0x13);
    pc::Out(0x3D4, 0x11);
    const uint8_t v = pc::In(0x3D5);
    pc::OutW(0x3D4, static_cast<uint16_t>(0x11 | (v & 0x7F) << 8));
    for (const ModeEntry& e : kModeTable) {
      pc::Out(e.port, e.port == 0x3C0 ? static_cast<uint8_t>(e.index + 0x20) : e.index);
      pc::Out(static_cast<uint16_t>(e.port + 1), e.value);
    }
    pc::Out(0x3C2, 0x07);
  }

  static void WaitRetrace() {
    while (pc::In(0x3DA) & 0x08) {
    }
    while (!(pc::In(0x3DA) & 0x08)) {
    }
  }

  static void SetDisplayStart(uint16_t address) {
    pc::OutW(0x3D4, static_cast<uint16_t>(0x0C | (address & 0xFF00)));
    pc::OutW(0x3D4, static_cast<uint16_t>(0x0D | (address & 0x00FF) << 8));
  }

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
