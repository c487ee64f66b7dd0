// The monitor: the picture and the timing that the registers as programmed
// give, the retrace status and the frames it hands to the host.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "tests/vga_fixture.h"

namespace vgatest {
namespace {

class VgaMonitor : public VgaFixture {
 protected:
  // The picture of page `page` shown from line `first` on, as the screen
  // would show it: rows beyond the page continue into the next one.
  std::vector<uint32_t> Expected(int page, int first) {
    std::vector<uint32_t> f(256 * 256);
    for (int y = 0; y < 256; ++y) {
      const int line = first + y;
      for (int x = 0; x < 256; ++x) f[y * 256 + x] = Shown(page + line / 256, x, line % 256);
    }
    return f;
  }

  static void Attr(uint8_t index, uint8_t value) {
    pc::In(0x3DA);
    pc::Out(0x3C0, index);
    pc::Out(0x3C0, value);
  }

  // Page 0 drawn through the CPU window the way the program draws pixels:
  // map mask for the plane, then the byte at y * 64 + x / 4.
  static void DrawPage0ThroughWindow() {
    for (int plane = 0; plane < 4; ++plane) {
      pc::OutW(0x3C4, static_cast<uint16_t>(0x02 | (1 << plane) << 8));
      for (int y = 0; y < 256; ++y)
        for (int x = plane; x < 256; x += 4)
          pc::WriteWindow(static_cast<uint16_t>(y * 64 + x / 4), PagePixel(0, x, y));
    }
  }
};

TEST_F(VgaMonitor, ModeTableGives64HzAndTheFirst256LinesAtStart0) {
  ProgramTweakedMode();
  EXPECT_EQ(vga().CurrentMode().DotsPerLine(), 800);
  EXPECT_EQ(vga().CurrentMode().v_total_lines, 549);
  EXPECT_NEAR(vga().FrameRateHz(), 28322000.0 / (800.0 * 549.0), 1e-9);
  EXPECT_NEAR(vga().FrameRateHz(), 64.49, 0.01);
  EXPECT_EQ(vga().FramePeriodNs(), 15507379u);
  EXPECT_EQ(vga().Mode(), 0x13);
  FillPages(4);
  DistinctDac();
  WaitRetrace();
  EXPECT_EQ(Frame(), Expected(0, 0));
}

TEST_F(VgaMonitor, BiosModeTimings) {
  SetMode(0x13);
  EXPECT_NEAR(vga().FrameRateHz(), 70.09, 0.01);
  SetMode(0x03);
  EXPECT_NEAR(vga().FrameRateHz(), 70.09, 0.01);
  ProgramTweakedMode();
  pc::Out(0x3C2, 0x03);  // the 25 MHz clock
  EXPECT_NEAR(vga().FrameRateHz(), 25175000.0 / (800.0 * 549.0), 1e-9);
}

TEST_F(VgaMonitor, Mode13hShowsChainedBytesAndTextModeIsBlack) {
  SetMode(0x13);
  DistinctDac();
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) pc::WriteWindow(static_cast<uint16_t>(y * 320 + x), PagePixel(0, x, y));
  WaitRetrace();
  std::vector<uint32_t> f = Frame();
  EXPECT_EQ(f[0], Shown(0, 0, 0));
  EXPECT_EQ(f[199 * 256 + 255], Shown(0, 255, 199));
  EXPECT_EQ(f[123 * 256 + 77], Shown(0, 77, 123));
  EXPECT_EQ(f[200 * 256], 0u) << "below the 400 displayed scan lines";
  SetMode(0x03);
  WaitRetrace();
  f = Frame();
  EXPECT_EQ(std::count(f.begin(), f.end(), 0u), 256 * 256);
}

// Each case changes one register of the finished mode; the picture drawn
// through the window must then differ from the right one.
TEST_F(VgaMonitor, WrongRegisterValuesGiveAWrongPicture) {
  struct Case {
    const char* what;
    std::function<void()> change;
    bool same;
  };
  const Case cases[] = {
      {"no change", [] {}, true},
      {"offset 30 shears", [] { pc::OutW(0x3D4, 0x1E13); }, false},
      {"chain-4 on", [] { pc::OutW(0x3C4, 0x0C04); }, false},
      {"8-bit colour off", [] { Attr(0x30, 0x01); }, false},
      {"palette source clear", [] { Attr(0x10, 0x41); }, false},
      {"no line doubling", [] { pc::OutW(0x3D4, 0x6009); }, false},
      {"384 scan lines displayed", [] { pc::OutW(0x3D4, 0x7F12); }, false},
      {"32 characters displayed", [] { pc::OutW(0x3D4, 0x1F01); }, false},
      {"16-colour shift", [] { pc::OutW(0x3CE, 0x0005); }, false},
      {"screen off", [] { pc::OutW(0x3C4, 0x2101); }, false},
      {"write mode 1 left on", [] { pc::OutW(0x3CE, 0x4105); }, false},
      {"word addressing", [] { pc::OutW(0x3D4, 0xA317); }, false},
  };
  for (const Case& c : cases) {
    Build(pc::MachineConfig{});
    ProgramTweakedMode();
    DistinctDac();
    pc::Out(0x3D4, 0x11);  // unlock, so that 00h..07h can be changed too
    pc::Out(0x3D5, pc::In(0x3D5) & 0x7F);
    c.change();
    DrawPage0ThroughWindow();
    WaitRetrace();
    if (c.same)
      EXPECT_EQ(Frame(), Expected(0, 0)) << c.what;
    else
      EXPECT_NE(Frame(), Expected(0, 0)) << c.what;
  }
}

TEST_F(VgaMonitor, OffsetSetsBytesPerLine) {
  ProgramTweakedMode();
  FillPages(4);
  DistinctDac();
  pc::OutW(0x3D4, 0x1E13);  // 60 bytes a line
  WaitRetrace();
  std::vector<uint32_t> f = Frame();
  // Row 1 starts at plane byte 60: pixel 240 of line 0.
  EXPECT_EQ(f[256 + 0], Shown(0, 240, 0));
  EXPECT_EQ(f[256 + 16], Shown(0, 0, 1));
}

TEST_F(VgaMonitor, MaximumScanLineRepeatsRows) {
  ProgramTweakedMode();
  FillPages(4);
  DistinctDac();
  // One scan line a row: the 512 scan lines show 512 rows and the first
  // scan line of each pair is every other row.
  pc::OutW(0x3D4, 0x6009);
  WaitRetrace();
  std::vector<uint32_t> f = Frame();
  for (int y : {0, 1, 100, 127, 128, 255}) EXPECT_EQ(f[y * 256 + 9], Shown(2 * y / 256, 9, 2 * y % 256)) << y;
  // Four scan lines a row: each row shows on two pixel rows.
  pc::OutW(0x3D4, 0x6309);
  WaitRetrace();
  f = Frame();
  for (int y : {0, 1, 2, 3, 254, 255}) EXPECT_EQ(f[y * 256 + 9], Shown(0, 9, y / 2)) << y;
}

TEST_F(VgaMonitor, SplitScreenShowsOffsetZeroFromTheLineAfterTheCompare) {
  ProgramTweakedMode();
  FillPages(4);
  DistinctDac();
  SetDisplayStart(0x8000);
  SetSplitLine(400);
  WaitRetrace();
  std::vector<uint32_t> f = Frame();
  std::vector<uint32_t> top = Expected(2, 0), bottom = Expected(0, 0);
  for (int y = 0; y < 256; ++y) {
    const std::vector<uint32_t>& want = y <= 200 ? top : bottom;
    const int row = y <= 200 ? y : y - 201;
    ASSERT_TRUE(std::equal(f.begin() + y * 256, f.begin() + y * 256 + 256, want.begin() + row * 256))
        << "pixel row " << y;
  }
  // 401 sets the same split: bit 0 is dropped by the program's routine.
  SetSplitLine(401);
  WaitRetrace();
  EXPECT_EQ(Frame(), f);
  // 1023 lies below the last scan line: no split.
  SetSplitLine(1023);
  WaitRetrace();
  EXPECT_EQ(Frame(), Expected(2, 0));
}

TEST_F(VgaMonitor, DisplayStartAndSplitTakeEffectAtTheNextFrame) {
  ProgramTweakedMode();
  FillPages(4);
  DistinctDac();
  WaitRetrace();
  SetDisplayStart(0x4000 + 2 * 64);
  SetSplitLine(100);
  EXPECT_EQ(Frame(), Expected(0, 0)) << "the frame on the screen began before the change";
  WaitRetrace();
  std::vector<uint32_t> f = Frame();
  EXPECT_EQ(f[0], Shown(1, 0, 2));
  EXPECT_EQ(f[51 * 256], Shown(0, 0, 0)) << "split after scan line 100";
  // A delay passes retraces without frames for the host, but the monitor
  // still takes the new start at the first of them.
  const int frames = host.retraces;
  SetDisplayStart(0x8000);
  SetSplitLine(1023);
  machine->Advance(100'000'000);
  EXPECT_EQ(host.retraces, frames);
  EXPECT_EQ(Frame(), Expected(2, 0));
}

TEST_F(VgaMonitor, OneRetraceForTheHostPerWait) {
  ProgramTweakedMode();
  EXPECT_EQ(host.retraces, 0);
  WaitRetrace();  // cold start, in the display period
  EXPECT_EQ(host.retraces, 1);
  for (int i = 0; i < 20; ++i) WaitRetrace();
  EXPECT_EQ(host.retraces, 21);
  const uint64_t period = vga().FramePeriodNs();
  for (size_t i = 1; i < host.retrace_times.size(); ++i) {
    const uint64_t gap = host.retrace_times[i] - host.retrace_times[i - 1];
    EXPECT_TRUE(gap + 1 >= period && gap <= period + 1) << gap;
  }
  // The wait's last reading found the retrace and moved the clock to its
  // end: the next reading is clear and moves on to the next retrace.
  EXPECT_FALSE(pc::In(0x3DA) & 0x08);
  EXPECT_EQ(host.retraces, 22);
  EXPECT_TRUE(pc::In(0x3DA) & 0x08);
  EXPECT_EQ(host.retraces, 22);
  // After a delay that ends inside a retrace, the wait sits it out and
  // returns at the next one.
  WaitRetrace();
  const uint64_t line_ns = period / 549;
  machine->Advance(period - line_ns);
  const int before = host.retraces;
  WaitRetrace();
  EXPECT_EQ(host.retraces, before + 1);
  // Many frames of delay give no frames to the host.
  machine->Advance(10 * period);
  EXPECT_EQ(host.retraces, before + 1);
}

TEST_F(VgaMonitor, RetraceStatusFollowsTheRegisters) {
  ProgramTweakedMode();
  WaitRetrace();  // the clock stands at the end of a retrace, line 524
  EXPECT_EQ(pc::In(0x3DA) & 0x09, 0x00) << "no retrace";
  const uint64_t start = machine->now_ns();
  EXPECT_EQ(pc::In(0x3DA) & 0x09, 0x09) << "retrace: bits 3 and 0";
  const uint64_t length = machine->now_ns() - start;
  // Lines 522 and 523 of 800 dots at 28.322 MHz.
  EXPECT_NEAR(static_cast<double>(length), 2 * 800 * 1e9 / 28322000.0, 1.0);
}

// A loop on the display-disabled bit ends both ways: the bit follows the
// retrace, the only places where the clock stops.
TEST_F(VgaMonitor, WaitingOnBit0Ends) {
  ProgramTweakedMode();
  for (int i = 0; i < 3; ++i) {
    int reads = 0;
    while (!(pc::In(0x3DA) & 0x01)) ASSERT_LT(++reads, 4);
    reads = 0;
    while (pc::In(0x3DA) & 0x01) ASSERT_LT(++reads, 4);
  }
  // Every clear reading moves the clock on to the next retrace, the last
  // one too.
  EXPECT_EQ(host.retraces, 4);
}

}  // namespace
}  // namespace vgatest
