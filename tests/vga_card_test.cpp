// The VGA card: write modes and latches, plane selection, the VESA window,
// the DAC, the CRTC protect bit.
#include <gtest/gtest.h>

#include "tests/vga_fixture.h"

namespace vgatest {
namespace {

using pc::WriteUnit;

// One table for the whole write path: host byte, latches and registers in,
// the four planes out (plane p in byte p of each word).
TEST(VgaWriteModes, TableOfCases) {
  struct Case {
    const char* what;
    WriteUnit unit;
    uint8_t host;
    uint32_t latches;
    uint8_t map_mask;
    uint32_t old;
    uint32_t planes;
  };
  const Case cases[] = {
      {"mode 0 to all planes", {}, 0x5A, 0x11223344, 0x0F, 0xAAAAAAAA, 0x5A5A5A5A},
      {"mode 0, map mask picks plane 2", {}, 0x5A, 0, 0x04, 0xAAAAAAAA, 0xAA5AAAAA},
      {"mode 0, map mask 0 writes nothing", {}, 0x5A, 0, 0x00, 0xAAAAAAAA, 0xAAAAAAAA},
      {"mode 0, map mask planes 0 and 3", {}, 0x01, 0, 0x09, 0x00000000, 0x01000001},
      {"mode 1 copies the latches", {1}, 0x00, 0x11223344, 0x0F, 0, 0x11223344},
      {"mode 1 ignores the host byte and the bit mask", {1, 0, 0, 0, 0, 0x00}, 0xFF, 0x11223344, 0x0F, 0,
       0x11223344},
      {"mode 1 under a map mask", {1}, 0x00, 0x11223344, 0x06, 0xAAAAAAAA, 0xAA2233AA},
      {"mode 0 with set/reset on planes 0 and 1", {0, 0, 0, 0x01, 0x03, 0xFF}, 0x5A, 0, 0x0F, 0, 0x5A5A00FF},
      {"mode 0 bit mask keeps latch bits", {0, 0, 0, 0, 0, 0xF0}, 0xFF, 0x0A0B0C0D, 0x0F, 0, 0xFAFBFCFD},
      {"mode 0 XOR with the latches", {0, 0, 3, 0, 0, 0xFF}, 0xFF, 0x0F00F00F, 0x0F, 0, 0xF0FF0FF0},
      {"mode 0 AND with the latches", {0, 0, 1, 0, 0, 0xFF}, 0x3C, 0xFF0FF00F, 0x0F, 0, 0x3C0C300C},
      {"mode 0 rotate by 4", {0, 4, 0, 0, 0, 0xFF}, 0x12, 0, 0x0F, 0, 0x21212121},
      {"mode 2 spreads the colour bits", {2}, 0x05, 0, 0x0F, 0, 0x00FF00FF},
      {"mode 3 masks set/reset with the host byte", {3, 0, 0, 0x0F, 0, 0xFF}, 0x81, 0, 0x0F, 0, 0x81818181},
  };
  for (const Case& c : cases) {
    const uint32_t data = pc::WriteModeData(c.unit, c.host, c.latches);
    EXPECT_EQ(pc::WritePlanes(c.old, data, c.map_mask), c.planes) << c.what;
  }
}

TEST(VgaWriteModes, ColorCompare) {
  // Colour 5 is planes 0 and 2. All planes compared: only bit 0 has exactly
  // those planes set. Planes 1 and 3 left out: bits 0 and 1 have 0 and 2 set.
  EXPECT_EQ(pc::ColorCompare(0x00010001, 5, 0x0F), 0x01);
  EXPECT_EQ(pc::ColorCompare(0x02030203, 5, 0x05), 0x03);
}

class VgaCard : public VgaFixture {};

TEST_F(VgaCard, MapMaskAndReadMapInThePlanarMode) {
  ProgramTweakedMode();
  pc::OutW(0x3C4, 0x0502);  // planes 0 and 2
  pc::WriteWindow(0x1234, 0x77);
  EXPECT_EQ(vga().PlaneAt(0, 0x1234), 0x77);
  EXPECT_EQ(vga().PlaneAt(1, 0x1234), 0x00);
  EXPECT_EQ(vga().PlaneAt(2, 0x1234), 0x77);
  EXPECT_EQ(vga().PlaneAt(3, 0x1234), 0x00);
  for (int p = 0; p < 4; ++p) vga().SetPlaneAt(p, 0x40, static_cast<uint8_t>(0xA0 + p));
  for (int p = 0; p < 4; ++p) {
    pc::OutW(0x3CE, static_cast<uint16_t>(0x04 | p << 8));
    EXPECT_EQ(pc::ReadWindow(0x40), 0xA0 + p) << "plane " << p;
  }
  // A read loads all four latches, whatever the read map.
  EXPECT_EQ(vga().Latches(), 0xA3A2A1A0u);
}

TEST_F(VgaCard, LatchCopyMovesFourPixelsPerByte) {
  ProgramTweakedMode();
  for (int p = 0; p < 4; ++p) vga().SetPlaneAt(p, 0x10, static_cast<uint8_t>(p + 1));
  pc::OutW(0x3CE, 0x4105);
  pc::OutW(0x3C4, 0x0F02);
  pc::WriteWindow(0x4010, pc::ReadWindow(0x0010));
  pc::OutW(0x3CE, 0x4005);
  for (int p = 0; p < 4; ++p) EXPECT_EQ(vga().PlaneAt(p, 0x4010), p + 1);
}

TEST_F(VgaCard, ChainedModeAddressesPackedBytes) {
  SetMode(0x13);
  pc::WriteWindow(0x0006, 0x42);  // plane 2 of plane byte 1
  EXPECT_EQ(vga().PlaneAt(2, 1), 0x42);
  EXPECT_EQ(pc::ReadWindow(0x0006), 0x42);
}

// Window position P of granularity G puts CPU offset o at plane byte
// P * G * 1024 / 4 + o.
TEST_F(VgaCard, WindowMapping) {
  struct Case {
    uint16_t granularity_kb;
    uint16_t position;
    uint16_t offset;
    uint32_t plane_byte;
  };
  const Case cases[] = {
      {64, 0, 0x0000, 0x00000}, {64, 0, 0xFFFF, 0x0FFFF}, {64, 4, 0x0000, 0x10000}, {64, 4, 0x4000, 0x14000},
      {64, 8, 0x8000, 0x28000}, {4, 64, 0x0000, 0x10000}, {4, 64, 0x4000, 0x14000}, {4, 1, 0x0000, 0x00400},
      {4, 130, 0x0010, 0x20810},
  };
  for (const Case& c : cases) {
    pc::MachineConfig config;
    config.granularity_kb = c.granularity_kb;
    Build(config);
    ProgramTweakedMode();
    pc::Regs r;
    r.ax = 0x4F05;
    r.bx = 0;
    r.dx = c.position;
    pc::Interrupt(0x10, r);
    ASSERT_EQ(r.ax, 0x004F);
    pc::OutW(0x3C4, 0x0F02);
    pc::WriteWindow(c.offset, 0x99);
    for (int p = 0; p < 4; ++p)
      EXPECT_EQ(vga().PlaneAt(p, c.plane_byte), 0x99) << c.granularity_kb << " KB, position " << c.position;
    vga().SetPlaneAt(1, c.plane_byte, 0x3C);
    pc::OutW(0x3CE, 0x0104);
    EXPECT_EQ(pc::ReadWindow(c.offset), 0x3C);
  }
}

TEST_F(VgaCard, AccessesBeyondVideoMemoryAreDroppedAndReadFF) {
  ProgramTweakedMode();
  pc::OutW(0x3C4, 0x0F02);
  // Position 15 of 64 KB: plane bytes 3C000h.. of a 40000h-byte plane, so
  // the window's upper three quarters lie beyond the memory.
  pc::Regs r;
  r.ax = 0x4F05;
  r.dx = 15;
  pc::Interrupt(0x10, r);
  ASSERT_EQ(r.ax, 0x004F);
  pc::WriteWindow(0x3FFF, 0x12);
  EXPECT_EQ(vga().PlaneAt(0, 0x3FFFF), 0x12);
  const uint32_t before = vga().Latches();
  pc::WriteWindow(0x4000, 0x34);
  pc::WriteWindow(0xFFFF, 0x34);
  EXPECT_EQ(pc::ReadWindow(0x4000), 0xFF);
  EXPECT_EQ(pc::ReadWindow(0xFFFF), 0xFF);
  EXPECT_EQ(vga().Latches(), before) << "a read of nothing must not load the latches";
  // Position 16 would start at the end of the memory: refused, window stays.
  r.ax = 0x4F05;
  r.dx = 16;
  pc::Interrupt(0x10, r);
  EXPECT_EQ(r.ax, 0x014F);
  EXPECT_EQ(vga().WindowPosition(), 15);
}

TEST_F(VgaCard, SmallVideoMemoryStaysInBounds) {
  pc::MachineConfig config;
  config.video_memory = 64 * 1024 + 3;  // an odd size keeps whole plane bytes only
  Build(config);
  ProgramTweakedMode();
  EXPECT_EQ(vga().PlaneBytes(), 0x4000u);
  pc::OutW(0x3C4, 0x0F02);
  pc::WriteWindow(0x4000, 0x55);
  EXPECT_EQ(pc::ReadWindow(0x4000), 0xFF);
  std::vector<uint32_t> page(256 * 256, 1);
  vga().RenderPage(1, page.data());
  EXPECT_EQ(page[0], 0u);
  vga().RenderPage(-1, page.data());
  EXPECT_EQ(page[5], 0u);
  SetDisplayStart(0x3FF0);  // the display runs off the end of the memory
  WaitRetrace();
  std::vector<uint32_t> f = Frame();
  EXPECT_EQ(f[256 * 1], 0u);
}

TEST_F(VgaCard, DacIndexStepsAfterEveryThirdComponent) {
  pc::Out(0x3C8, 254);
  const uint8_t values[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  for (uint8_t v : values) pc::Out(0x3C9, v);  // entries 254, 255, then 0
  EXPECT_EQ(vga().Dac(254), (std::array<uint8_t, 3>{1, 2, 3}));
  EXPECT_EQ(vga().Dac(255), (std::array<uint8_t, 3>{4, 5, 6}));
  EXPECT_EQ(vga().Dac(0), (std::array<uint8_t, 3>{7, 8, 9}));
  pc::Out(0x3C8, 10);
  pc::Out(0x3C9, 0xFF);  // components keep six bits
  pc::Out(0x3C9, 0x40);
  pc::Out(0x3C9, 0x3F);
  EXPECT_EQ(vga().Dac(10), (std::array<uint8_t, 3>{63, 0, 63}));

  pc::Out(0x3C7, 255);
  uint8_t got[6];
  for (uint8_t& g : got) g = pc::In(0x3C9);
  EXPECT_EQ(got[0], 4);
  EXPECT_EQ(got[2], 6);
  EXPECT_EQ(got[3], 7) << "the read index wraps from 255 to 0";
  EXPECT_EQ(got[5], 9);
  // A partial entry is not stored: rewriting the index starts over.
  pc::Out(0x3C8, 20);
  pc::Out(0x3C9, 30);
  pc::Out(0x3C8, 21);
  pc::Out(0x3C9, 1);
  pc::Out(0x3C9, 2);
  pc::Out(0x3C9, 3);
  EXPECT_EQ(vga().Dac(21), (std::array<uint8_t, 3>{1, 2, 3}));
  EXPECT_EQ(vga().DacXrgb(15), 0x00FFFFFFu) << "component 63 is channel 255";
}

TEST_F(VgaCard, CrtcProtectBitGuardsRegisters0To7ButTheLineCompareBit) {
  SetMode(0x13);  // leaves the protect bit set
  const uint8_t total = vga().Registers().crtc[0x00];
  pc::OutW(0x3D4, 0x4000);  // horizontal total := 40h
  EXPECT_EQ(vga().Registers().crtc[0x00], total);
  pc::OutW(0x3D4, 0x0007);  // overflow := 00h: only bit 4 changes
  EXPECT_EQ(vga().Registers().crtc[0x07], 0x1F & ~0x10);
  pc::OutW(0x3D4, 0x0C13);  // 13h is not protected
  EXPECT_EQ(vga().Registers().crtc[0x13], 0x0C);
  // Unlocked, the same writes go through.
  pc::Out(0x3D4, 0x11);
  const uint8_t v = pc::In(0x3D5);
  pc::OutW(0x3D4, static_cast<uint16_t>(0x11 | (v & 0x7F) << 8));
  pc::OutW(0x3D4, 0x4000);
  EXPECT_EQ(vga().Registers().crtc[0x00], 0x40);
}

TEST_F(VgaCard, AttributeFlipFlopAndPaletteSource) {
  SetMode(0x13);
  pc::In(0x3DA);
  pc::Out(0x3C0, 0x30);
  pc::Out(0x3C1, 0x01);  // data through 3C1h
  EXPECT_EQ(vga().Registers().attr[0x10], 0x01);
  pc::Out(0x3C0, 0x31);  // the flip-flop is back at the index
  pc::Out(0x3C0, 0x07);
  EXPECT_EQ(vga().Registers().attr[0x11], 0x07);
  pc::Out(0x3C0, 0x12);  // index written, data pending
  pc::In(0x3DA);         // resets the flip-flop: the next write is an index
  pc::Out(0x3C0, 0x34);
  pc::Out(0x3C0, 0x05);
  EXPECT_EQ(vga().Registers().attr[0x14], 0x05);
  EXPECT_EQ(vga().Registers().attr[0x12], 0x0F);
}

}  // namespace
}  // namespace vgatest
