// The tweaked mode as the card ends up programmed, the display start, the
// split line and the retrace wait.
#include <gtest/gtest.h>

#include "display/crtc.h"
#include "display/pages.h"
#include "display/vga_mode.h"
#include "platform/bus.h"
#include "spine_fixture.h"

namespace spine_test {
namespace {

using ModeTest = SpineTest;

struct Expected {
  const char* what;
  uint8_t index;
  uint8_t value;
};

TEST_F(ModeTest, InitGraphicsProgramsEveryTableRegisterAndTheClock) {
  Boot();
  InitGraphics();
  const pc::VgaRegisters& r = vga().Registers();
  const Expected crtc[] = {
      {"horizontal total", 0x00, 0x5F},     {"horizontal display end", 0x01, 0x3F},
      {"start h blanking", 0x02, 0x40},     {"end h blanking", 0x03, 0x82},
      {"start h retrace", 0x04, 0x4E},      {"end h retrace", 0x05, 0x9A},
      {"vertical total", 0x06, 0x23},       {"overflow", 0x07, 0xB2},
      {"preset row scan", 0x08, 0x00},      {"maximum scan line", 0x09, 0x61},
      {"v retrace start", 0x10, 0x0A},      {"v retrace end", 0x11, 0xAC},
      {"v display end", 0x12, 0xFF},        {"offset", 0x13, 0x20},
      {"underline", 0x14, 0x00},            {"start v blanking", 0x15, 0x07},
      {"end v blanking", 0x16, 0x17},       {"mode control", 0x17, 0xE3},
  };
  for (const Expected& e : crtc) EXPECT_EQ(r.crtc[e.index], e.value) << e.what;
  EXPECT_EQ(r.seq[0x01], 0x01) << "clocking mode";
  EXPECT_EQ(r.seq[0x04], 0x04) << "memory mode";
  EXPECT_EQ(r.gc[0x05], 0x40) << "graphics mode";
  EXPECT_EQ(r.gc[0x06], 0x05) << "graphics miscellaneous";
  EXPECT_EQ(r.attr[0x10], 0x41) << "attribute mode control";
  EXPECT_EQ(r.misc, 0x07) << "miscellaneous output: clock 1, positive syncs";
  // Mode 13h's line compare with the overflow bits of the table: no split.
  EXPECT_EQ(pc::crtc::LineCompare(r.crtc), 0x3FF);
  EXPECT_EQ(pc::crtc::DisplayStart(r.crtc), 0);

  // The geometry the rest of the program relies on.
  const pc::VideoMode& m = vga().CurrentMode();
  EXPECT_TRUE(m.IsPlanar());
  EXPECT_TRUE(m.IsGraphics());
  EXPECT_TRUE(m.shown) << "palette source bit lost on the attribute write";
  EXPECT_EQ(m.BytesPerLine(), 64u);
  EXPECT_EQ(m.DisplayDots(), 512);  // 256 pixels of 2 dots
  EXPECT_EQ(m.v_display_lines, 512);
  EXPECT_EQ(m.scans_per_row, 2);
  EXPECT_EQ(m.v_total_lines, 549);
  EXPECT_EQ(m.DotsPerLine(), 800);
  EXPECT_EQ(m.clock_hz, 28322000u);
  EXPECT_NEAR(vga().FrameRateHz(), 64.49, 0.01);
  EXPECT_EQ(host_.modes, std::vector<uint8_t>{0x13});
}

// The writes themselves, in order: the unlock, then each of the 23 table
// entries as its index and its value (the attribute index with the palette
// source bit, 30h), then the clock, and nothing else. Catches a missing,
// extra or reordered write that the registers' end state would hide, such
// as the protect bit set again before the registers it guards.
TEST_F(ModeTest, InitGraphicsMakesExactlyTheTableWritesThenTheClock) {
  Boot();
  std::vector<std::pair<uint16_t, uint8_t>> writes;
  machine_->port_writes = &writes;
  InitGraphics();
  machine_->port_writes = nullptr;
  const struct {
    uint16_t port;
    uint8_t index, value;
  } table[23] = {
      {0x3D4, 0x00, 0x5F}, {0x3D4, 0x01, 0x3F}, {0x3D4, 0x02, 0x40}, {0x3D4, 0x03, 0x82}, {0x3D4, 0x04, 0x4E},
      {0x3D4, 0x05, 0x9A}, {0x3D4, 0x06, 0x23}, {0x3D4, 0x07, 0xB2}, {0x3D4, 0x08, 0x00}, {0x3D4, 0x09, 0x61},
      {0x3D4, 0x10, 0x0A}, {0x3D4, 0x11, 0xAC}, {0x3D4, 0x12, 0xFF}, {0x3D4, 0x13, 0x20}, {0x3D4, 0x14, 0x00},
      {0x3D4, 0x15, 0x07}, {0x3D4, 0x16, 0x17}, {0x3D4, 0x17, 0xE3}, {0x3C4, 0x01, 0x01}, {0x3C4, 0x04, 0x04},
      {0x3CE, 0x05, 0x40}, {0x3CE, 0x06, 0x05}, {0x3C0, 0x30, 0x41},
  };
  std::vector<std::pair<uint16_t, uint8_t>> expected;
  // UnlockCrtc: index 11h, then 11h and the read value without bit 7 as
  // one 16-bit write. Mode 13h leaves 8Eh there.
  expected.emplace_back(0x3D4, 0x11);
  expected.emplace_back(0x3D4, 0x11);
  expected.emplace_back(0x3D5, 0x0E);
  for (const auto& e : table) {
    expected.emplace_back(e.port, e.index);
    expected.emplace_back(static_cast<uint16_t>(e.port + 1), e.value);
  }
  expected.emplace_back(0x3C2, 0x07);
  ASSERT_EQ(writes.size(), expected.size());
  for (size_t i = 0; i < writes.size(); ++i)
    EXPECT_EQ(writes[i], expected[i]) << "write " << i << ": port " << std::hex << writes[i].first;
}

TEST_F(ModeTest, InitGraphicsShowsTheFirstPageFromOffsetZero) {
  Boot();
  InitGraphics();
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) SetPagePixel(0, x, y, static_cast<uint8_t>(x ^ y));
  SetPagePixel(1, 5, 0, 0xEE);  // the page below must not show
  WaitRetrace();
  std::vector<uint32_t> frame(256 * 256);
  vga().ComposeFrame(frame.data());
  for (int y = 0; y < 256; y += 17)
    for (int x = 0; x < 256; x += 3) ASSERT_EQ(frame[y * 256 + x], vga().DacXrgb(x ^ y)) << x << "," << y;
}

TEST_F(ModeTest, UnlockCrtcClearsOnlyTheProtectBit) {
  Boot();
  InitGraphics();
  pc::OutW(0x3D4, 0xAC11);
  UnlockCrtc();
  EXPECT_EQ(vga().Registers().crtc[0x11], 0x2C);
  // Unprotected, a write to register 00h takes effect.
  pc::OutW(0x3D4, 0x5E00);
  EXPECT_EQ(vga().Registers().crtc[0x00], 0x5E);
}

TEST_F(ModeTest, SetVideoModeThreeReturnsToText) {
  Boot();
  InitGraphics();
  SetVideoMode(3);
  EXPECT_EQ(vga().Mode(), 3);
  EXPECT_FALSE(vga().CurrentMode().IsGraphics());
}

TEST_F(ModeTest, ShowPageCountsOnlyTheLowTwoBits) {
  Boot();
  InitGraphics();
  const struct {
    int16_t page;
    uint16_t start;
  } cases[] = {{0, 0x0000}, {1, 0x4000}, {2, 0x8000}, {3, 0xC000}, {6, 0x8000}, {7, 0xC000}};
  for (const auto& c : cases) {
    ShowPage(c.page);
    EXPECT_EQ(pc::crtc::DisplayStart(vga().Registers().crtc), c.start) << "page " << c.page;
  }
}

TEST_F(ModeTest, SplitLineDropsBitZeroAndKeepsTheOtherBits) {
  Boot();
  InitGraphics();
  const struct {
    uint16_t line;
    uint16_t compare;
  } cases[] = {{400, 400}, {401, 400}, {1023, 1022}, {0x3FF, 0x3FE}, {0x100, 0x100}, {0x2FF, 0x2FE}, {0, 0}};
  for (const auto& c : cases) {
    SetSplitLine(c.line);
    const auto& crtc = vga().Registers().crtc;
    EXPECT_EQ(pc::crtc::LineCompare(crtc), c.compare) << c.line;
    // Only the line-compare bits of the overflow and maximum scan line move.
    EXPECT_EQ(crtc[0x07] & ~0x10, 0xB2 & ~0x10) << c.line;
    EXPECT_EQ(crtc[0x09] & ~0x40, 0x61 & ~0x40) << c.line;
  }
}

TEST_F(ModeTest, DisplayStartAndSplitTakeEffectAtTheNextFrame) {
  Boot();
  InitGraphics();
  WaitRetrace();
  SetDisplayStart(0x1234);
  SetSplitLine(400);
  EXPECT_EQ(vga().LatchedDisplayStart(), 0);
  WaitRetrace();
  EXPECT_EQ(vga().LatchedDisplayStart(), 0x1234);
  EXPECT_EQ(vga().LatchedLineCompare(), 400);
}

TEST_F(ModeTest, WaitRetraceWaitsExactlyOneFrame) {
  Boot();
  InitGraphics();
  WaitRetrace();
  const size_t before = host_.frames.size();
  const uint64_t t0 = machine_->now_ns();
  for (int i = 0; i < 10; ++i) WaitRetrace();
  EXPECT_EQ(host_.frames.size(), before + 10);
  EXPECT_NEAR(static_cast<double>(machine_->now_ns() - t0), 10 * 1e9 / 64.49, 1e9 / 64.49 / 100);
}

}  // namespace
}  // namespace spine_test
