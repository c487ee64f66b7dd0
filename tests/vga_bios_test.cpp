// The video BIOS and the VESA BIOS of the emulated PC.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/vga_fixture.h"

namespace vgatest {
namespace {

// Each test makes an int 10h call through Call and checks the returned registers, the card's state
// behind vga() and the mode changes the host was told of. Tests that need another configuration
// call Build with it before the next call.
class VideoBiosTest : public VgaFixture {
 protected:
  // Returns the registers as the interrupt left them, so a test can tell an answered call from one
  // that came back untouched. The block goes in as ES:DI.
  static pc::Regs Call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0, uint8_t* block = nullptr) {
    pc::Regs r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    r.es_di = block;
    pc::Interrupt(0x10, r);
    return r;
  }
  // Low byte first, as the PC stores words: bytes 00h, A0h give A000h.
  static uint16_t Word(const uint8_t* b, int offset) { return static_cast<uint16_t>(b[offset] | b[offset + 1] << 8); }
};

TEST_F(VideoBiosTest, SetMode13h) {
  vga().SetPlaneAt(3, 0xFFFF, 0x55);   // inside the first window: cleared
  vga().SetPlaneAt(0, 0x10000, 0x66);  // above it: kept
  Call(0x0013);
  EXPECT_EQ(vga().Mode(), 0x13);
  ASSERT_EQ(host.modes, std::vector<uint8_t>{0x13});
  EXPECT_EQ(vga().PlaneAt(3, 0xFFFF), 0x00);
  EXPECT_EQ(vga().PlaneAt(0, 0x10000), 0x66);
  EXPECT_TRUE(vga().CurrentMode().chain4);
  EXPECT_EQ(vga().Registers().crtc[0x11] & 0x80, 0x80) << "the BIOS leaves the CRTC locked";
  EXPECT_EQ(vga().Dac(1), (std::array<uint8_t, 3>{0, 0, 42}));
  EXPECT_EQ(vga().Dac(14), (std::array<uint8_t, 3>{63, 63, 21}));
  // AH is the 40 text columns (28h), AL the mode (13h).
  EXPECT_EQ(Call(0x0F00).ax, 0x2813);
  // Bit 7 of the mode number keeps video memory.
  vga().SetPlaneAt(1, 5, 0x77);
  Call(0x0093);
  EXPECT_EQ(vga().PlaneAt(1, 5), 0x77);
}

TEST_F(VideoBiosTest, SetModeResetsTheWindowAndText) {
  Call(0x0013);
  // The window is moved off 0 first, or the check for 0 after the next mode set would prove
  // nothing.
  ASSERT_EQ(Call(0x4F05, 0, 0, 3).ax, 0x004F);
  Call(0x0003);
  EXPECT_EQ(vga().Mode(), 3);
  EXPECT_EQ(vga().WindowPosition(), 0);
  EXPECT_EQ(host.modes, (std::vector<uint8_t>{0x13, 0x03}));
  // An unknown mode changes nothing and tells the host nothing.
  Call(0x0012);
  EXPECT_EQ(vga().Mode(), 3);
  EXPECT_EQ(host.modes.size(), 2u);
}

TEST_F(VideoBiosTest, DisplayCombination) {
  // BX carries a marker: without a VGA it must come back unchanged, and AL must not become 1Ah.
  pc::Regs r = Call(0x1A00, 0x1234);
  EXPECT_EQ(pc::Lo(r.ax), 0x1A);
  EXPECT_EQ(pc::Lo(r.bx), 0x08);
  pc::MachineConfig config;
  config.vga_present = false;
  Build(config);
  r = Call(0x1A00, 0x1234);
  EXPECT_EQ(r.ax, 0x1A00);
  EXPECT_EQ(r.bx, 0x1234);
}

TEST_F(VideoBiosTest, VesaControllerInformation) {
  uint8_t block[256];
  // A filler other than zero shows which bytes the BIOS wrote.
  std::memset(block, 0xEE, sizeof block);
  pc::Regs r = Call(0x4F00, 0, 0, 0, block);
  EXPECT_EQ(r.ax, 0x004F);
  EXPECT_EQ(std::memcmp(block, "VESA", 4), 0);
  EXPECT_EQ(block[4], 2);
  EXPECT_EQ(block[5], 1);
  // Memory is counted in 64 KB units: 1 MB gives 16, and 768 KB below gives 12.
  EXPECT_EQ(Word(block, 18), 16);
  EXPECT_EQ(block[255], 0) << "the whole block is filled";

  pc::MachineConfig config;
  config.video_memory = 768 * 1024;
  Build(config);
  Call(0x4F00, 0, 0, 0, block);
  EXPECT_EQ(Word(block, 18), 12);

  config.vesa_present = false;
  Build(config);
  // Filled again, since the calls above overwrote it.
  std::memset(block, 0xEE, sizeof block);
  r = Call(0x4F00, 0, 0, 0, block);
  EXPECT_EQ(r.ax, 0x4F00);
  EXPECT_EQ(block[0], 0xEE);
}

TEST_F(VideoBiosTest, VesaModeInformation) {
  struct Case {
    uint16_t granularity_kb;
    uint16_t mode;
    bool ok;
  };
  // Each failing row has one bad value: granularity 0 with a good mode, then mode 100h with a good
  // granularity.
  const Case cases[] = {{64, 0x101, true}, {4, 0x101, true}, {0, 0x101, false}, {64, 0x100, false}};
  for (const Case& c : cases) {
    pc::MachineConfig config;
    config.granularity_kb = c.granularity_kb;
    Build(config);
    uint8_t block[256] = {};
    const pc::Regs r = Call(0x4F01, 0, c.mode, 0, block);
    EXPECT_EQ(r.ax == 0x004F, c.ok) << c.granularity_kb << " " << c.mode;
    if (!c.ok) continue;
    EXPECT_EQ(Word(block, 4), c.granularity_kb);
    EXPECT_EQ(Word(block, 6), 64);
    EXPECT_EQ(Word(block, 8), 0xA000);
    EXPECT_EQ(block[0] & 1, 1);
  }
}

TEST_F(VideoBiosTest, VesaWindowControl) {
  EXPECT_EQ(Call(0x4F05, 0x0000, 0, 5).ax, 0x004F);
  EXPECT_EQ(vga().WindowPosition(), 5);
  EXPECT_EQ(Call(0x4F05, 0x0001, 0, 7).ax, 0x004F) << "window B is the same window";
  EXPECT_EQ(vga().WindowPosition(), 7);
  // BH = 1 asks for the position, returned in DX, instead of setting it.
  EXPECT_EQ(Call(0x4F05, 0x0100).dx, 7);
  // 16 positions of 64 KB fill 1 MB: 16 is outside.
  EXPECT_EQ(Call(0x4F05, 0x0000, 0, 16).ax, 0x014F);
  EXPECT_EQ(Call(0x4F05, 0x0000, 0, 0xFFFF).ax, 0x014F);
  EXPECT_EQ(Call(0x4F05, 0x0002, 0, 1).ax, 0x014F) << "no window 2";
  // The three refused calls left the last good position.
  EXPECT_EQ(vga().WindowPosition(), 7);

  pc::MachineConfig config;
  config.granularity_kb = 4;
  Build(config);
  // At 4 KB steps 1 MB has 256 positions. The last starts at 1020 KB and is accepted, though a 64
  // KB window there runs past the end: only the start counts.
  EXPECT_EQ(Call(0x4F05, 0, 0, 255).ax, 0x004F);
  EXPECT_EQ(Call(0x4F05, 0, 0, 256).ax, 0x014F);
  EXPECT_EQ(vga().WindowPosition(), 255);
}

}  // namespace
}  // namespace vgatest
