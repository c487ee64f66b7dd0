// The card's short ways must have exactly the effect of the long ones: a
// 16-bit OUT that of its two byte writes, the string moves to and from the
// window that of their single accesses, whatever the registers say. And the
// change count the window front end composes by must move with everything
// that can alter the frame, and only then.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "tests/vga_fixture.h"

namespace {

using vgatest::VgaFixture;

// Two machines in the tweaked mode with the same random memory; the test
// runs one way on `a` and the other on `b`.
class VgaFastPaths : public VgaFixture {
 protected:
  void SetUp() override {
    VgaFixture::SetUp();
    other_ = std::make_unique<pc::Machine>(machine->config(), &host);
    for (pc::Machine* m : {machine.get(), other_.get()}) {
      pc::SetCurrent(m);
      ProgramTweakedMode();
      std::mt19937 rng(5);
      for (uint32_t a = 0; a < m->vga.PlaneBytes(); ++a)
        for (int p = 0; p < 4; ++p) m->vga.SetPlaneAt(p, a, static_cast<uint8_t>(rng()));
    }
    pc::SetCurrent(machine.get());
  }
  void TearDown() override {
    pc::SetCurrent(machine.get());
    other_.reset();
    VgaFixture::TearDown();
  }

  pc::Machine& a() { return *machine; }
  pc::Machine& b() { return *other_; }

  // Both cards alike: memory, latches, registers, indices, DAC.
  ::testing::AssertionResult Same() {
    if (std::memcmp(a().vga.MemoryData(), b().vga.MemoryData(), a().vga.MemoryBytes()) != 0)
      return ::testing::AssertionFailure() << "video memory differs";
    if (a().vga.Latches() != b().vga.Latches()) return ::testing::AssertionFailure() << "latches differ";
    const pc::VgaRegisters &ra = a().vga.Registers(), &rb = b().vga.Registers();
    if (ra.misc != rb.misc || ra.seq != rb.seq || ra.crtc != rb.crtc || ra.gc != rb.gc || ra.attr != rb.attr)
      return ::testing::AssertionFailure() << "registers differ";
    for (int i = 0; i < 256; ++i)
      if (a().vga.Dac(i) != b().vga.Dac(i)) return ::testing::AssertionFailure() << "DAC " << i << " differs";
    for (uint16_t port : {0x3C0, 0x3C4, 0x3C8, 0x3CE, 0x3D4}) {
      pc::SetCurrent(&a());
      const uint8_t x = pc::In(port);
      pc::SetCurrent(&b());
      const uint8_t y = pc::In(port);
      if (x != y) return ::testing::AssertionFailure() << "port " << std::hex << port << " reads differently";
    }
    pc::SetCurrent(&a());
    return ::testing::AssertionSuccess();
  }

  std::unique_ptr<pc::Machine> other_;
};

TEST_F(VgaFastPaths, A16BitOutIsItsTwoByteWrites) {
  // Random index and data pairs to the sequencer, the graphics controller
  // and the CRTC, the hot registers most often; every fourth goes without
  // its index, to whatever the index register holds.
  std::mt19937 rng(9);
  const uint16_t ports[] = {0x3C4, 0x3CE, 0x3C4, 0x3CE, 0x3D4};
  for (int i = 0; i < 4000; ++i) {
    const uint16_t port = ports[rng() % 5];
    const uint8_t index = static_cast<uint8_t>(rng() % 3 ? (port == 0x3C4 ? 2 : 4) : rng() % 12);
    const uint8_t data = static_cast<uint8_t>(rng());
    const bool word = rng() % 4 != 0;
    for (pc::Machine* m : {&a(), &b()}) {
      pc::SetCurrent(m);
      if (!word) {
        pc::Out(static_cast<uint16_t>(port + 1), data);
      } else if (m == &a()) {
        pc::OutW(port, static_cast<uint16_t>(index | data << 8));
      } else {
        pc::Out(port, index);
        pc::Out(static_cast<uint16_t>(port + 1), data);
      }
      // A pixel write and read between, so that the registers take effect.
      pc::WriteWindow(static_cast<uint16_t>(i * 37), static_cast<uint8_t>(i));
      pc::ReadWindow(static_cast<uint16_t>(i * 91));
    }
    ASSERT_TRUE(Same()) << "write " << i << ": port " << port << " index " << int(index) << " data " << int(data);
  }
}

struct RunCase {
  const char* name;
  uint8_t gc_mode;    // write mode bits 1-0, read mode bit 3
  uint8_t map_mask;
  uint8_t set_reset, enable_set_reset, rotate_function, bit_mask;
  uint16_t offset, count;
  uint16_t window;    // VESA window position (64 KB granularity)
  bool chained;       // mode 13h instead of the tweaked mode
};

const RunCase kRunCases[] = {
    {"PlainAllPlanes", 0x40, 0x0F, 0, 0, 0, 0xFF, 0x1000, 0x0400, 0, false},
    {"PlainOnePlane", 0x40, 0x04, 0, 0, 0, 0xFF, 0x8000, 0x4000, 0, false},
    {"PlainNoPlane", 0x40, 0x00, 0, 0, 0, 0xFF, 0x0000, 0x0100, 0, false},
    {"PlainTwoPlanesOddRun", 0x40, 0x0A, 0, 0, 0, 0xFF, 0x3001, 0x0107, 0, false},
    {"PlainWrappingTheOffset", 0x40, 0x0F, 0, 0, 0, 0xFF, 0xFF80, 0x0100, 0, false},
    {"PlainPastTheMemory", 0x40, 0x03, 0, 0, 0, 0xFF, 0x8000, 0x8000, 15, false},
    {"LatchWrites", 0x41, 0x0F, 0, 0, 0, 0xFF, 0x2000, 0x0200, 0, false},
    {"WriteMode2", 0x42, 0x0F, 0, 0, 0, 0xFF, 0x2000, 0x0200, 0, false},
    {"WriteMode3", 0x43, 0x0F, 0x05, 0, 0, 0xFF, 0x2000, 0x0200, 0, false},
    {"SetReset", 0x40, 0x0F, 0x0A, 0x03, 0, 0xFF, 0x2000, 0x0200, 0, false},
    {"XorRotated", 0x40, 0x0F, 0, 0, 0x1B, 0xFF, 0x2000, 0x0200, 0, false},
    {"BitMask", 0x40, 0x0F, 0, 0, 0, 0x3C, 0x2000, 0x0200, 0, false},
    {"ReadMode1", 0x48, 0x0F, 0, 0, 0, 0xFF, 0x2000, 0x0200, 0, false},
    {"Chained", 0x40, 0x0F, 0, 0, 0, 0xFF, 0x0100, 0x0400, 0, true},
};

class VgaRuns : public VgaFastPaths, public ::testing::WithParamInterface<RunCase> {
 protected:
  void Program(const RunCase& c) {
    for (pc::Machine* m : {&a(), &b()}) {
      pc::SetCurrent(m);
      if (c.chained) testpc::SetMode(0x13);
      pc::Regs r;
      r.ax = 0x4F05;
      r.dx = c.window;
      pc::Interrupt(0x10, r);
      pc::OutW(0x3CE, static_cast<uint16_t>(0x05 | c.gc_mode << 8));
      pc::OutW(0x3CE, static_cast<uint16_t>(0x00 | c.set_reset << 8));
      pc::OutW(0x3CE, static_cast<uint16_t>(0x01 | c.enable_set_reset << 8));
      pc::OutW(0x3CE, static_cast<uint16_t>(0x03 | c.rotate_function << 8));
      pc::OutW(0x3CE, static_cast<uint16_t>(0x08 | c.bit_mask << 8));
      pc::OutW(0x3CE, 0x0204);  // read map: plane 2
      pc::OutW(0x3CE, 0x0502);  // colour compare
      pc::OutW(0x3CE, 0x0F07);  // colour don't care
      pc::OutW(0x3C4, static_cast<uint16_t>(0x02 | c.map_mask << 8));
      pc::ReadWindow(0x0777);   // latches of their own
    }
    pc::SetCurrent(&a());
  }
};

TEST_P(VgaRuns, ReadRunIsItsSingleReads) {
  const RunCase& c = GetParam();
  Program(c);
  std::vector<uint8_t> x(c.count), y(c.count);
  pc::ReadWindowRun(c.offset, x.data(), c.count);
  pc::SetCurrent(&b());
  for (uint32_t i = 0; i < c.count; ++i) y[i] = pc::ReadWindow(static_cast<uint16_t>(c.offset + i));
  pc::SetCurrent(&a());
  EXPECT_EQ(x, y);
  EXPECT_TRUE(Same());
}

TEST_P(VgaRuns, WriteRunIsItsSingleWrites) {
  const RunCase& c = GetParam();
  Program(c);
  std::vector<uint8_t> bytes(c.count);
  std::mt19937 rng(3);
  for (uint8_t& v : bytes) v = static_cast<uint8_t>(rng());
  pc::WriteWindowRun(c.offset, bytes.data(), c.count);
  pc::SetCurrent(&b());
  for (uint32_t i = 0; i < c.count; ++i) pc::WriteWindow(static_cast<uint16_t>(c.offset + i), bytes[i]);
  EXPECT_TRUE(Same());
}

TEST_P(VgaRuns, FillIsItsSingleWrites) {
  const RunCase& c = GetParam();
  Program(c);
  pc::FillWindow(c.offset, 0xA7, c.count);
  pc::SetCurrent(&b());
  for (uint32_t i = 0; i < c.count; ++i) pc::WriteWindow(static_cast<uint16_t>(c.offset + i), 0xA7);
  EXPECT_TRUE(Same());
}

INSTANTIATE_TEST_SUITE_P(Cases, VgaRuns, ::testing::ValuesIn(kRunCases),
                         [](const ::testing::TestParamInfo<RunCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------

class VgaChangeCount : public VgaFixture {};

TEST_F(VgaChangeCount, MovesWithWhatTheFrameShowsAndOnlyThen) {
  ProgramTweakedMode();
  WaitRetrace();
  struct Step {
    const char* what;
    void (*run)();
    bool moves;
  };
  const Step steps[] = {
      {"a window write", [] { pc::WriteWindow(0x1234, 0x55); }, true},
      {"a write run", [] { const uint8_t b[3] = {1, 2, 3}; pc::WriteWindowRun(0x100, b, 3); }, true},
      {"a fill", [] { pc::FillWindow(0x100, 9, 40); }, true},
      {"a latch copy", [] { pc::OutW(0x3CE, 0x4105); pc::MoveWindow(0x8000, 0, 64); pc::OutW(0x3CE, 0x4005); }, true},
      {"a DAC entry", [] { pc::Out(0x3C8, 7); pc::Out(0x3C9, 1); pc::Out(0x3C9, 2); pc::Out(0x3C9, 3); }, true},
      {"the pel mask", [] { pc::Out(0x3C6, 0x7F); }, true},
      {"an attribute register", [] { pc::In(0x3DA); pc::Out(0x3C0, 0x33); pc::Out(0x3C0, 0x01); }, true},
      {"the offset register", [] { pc::OutW(0x3D4, 0x2113); }, true},
      {"the screen off", [] { pc::OutW(0x3C4, 0x2101); }, true},
      {"map mask, read map, bit mask, set/reset", [] {
         pc::OutW(0x3C4, 0x0302); pc::OutW(0x3CE, 0x0104); pc::OutW(0x3CE, 0x7F08); pc::OutW(0x3CE, 0x0300);
         pc::OutW(0x3CE, 0x0000); pc::OutW(0x3CE, 0xFF08);
       }, false},
      {"window reads", [] { pc::ReadWindow(5); uint8_t b[9]; pc::ReadWindowRun(0, b, 9); }, false},
      {"the same DAC entry again", [] { pc::Out(0x3C8, 7); pc::Out(0x3C9, 1); pc::Out(0x3C9, 2); pc::Out(0x3C9, 3); }, false},
      {"the same offset again", [] { pc::OutW(0x3D4, 0x2113); }, false},
      {"register reads", [] { pc::Out(0x3D4, 0x0C); pc::In(0x3D5); pc::In(0x3C5); pc::In(0x3CF); }, false},
      {"a retrace with nothing new", [] { testpc::WaitRetrace(); }, false},
  };
  for (const Step& s : steps) {
    const uint64_t before = vga().ChangeCount();
    s.run();
    EXPECT_EQ(vga().ChangeCount() != before, s.moves) << s.what;
  }
}

TEST_F(VgaChangeCount, ANewDisplayStartCountsOnceItsRetraceHasPassed) {
  ProgramTweakedMode();
  WaitRetrace();
  // The start register moves the count at once; the retrace that shows the
  // new start moves it again, whether or not a register access has made the
  // card catch up with that retrace yet.
  const uint64_t c0 = vga().ChangeCount();
  SetDisplayStart(0x4000);
  const uint64_t c1 = vga().ChangeCount();
  EXPECT_GT(c1, c0);
  machine->Advance(vga().FramePeriodNs());
  const uint64_t c2 = vga().ChangeCount();
  EXPECT_GT(c2, c1) << "the passed retrace shows the new start";
  pc::In(0x3C4);
  pc::Out(0x3D4, 0x0C);  // the access that catches up with the retrace
  EXPECT_EQ(vga().ChangeCount(), c2);
  WaitRetrace();
  EXPECT_EQ(vga().ChangeCount(), c2);
}

}  // namespace
