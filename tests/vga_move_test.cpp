// The card's bulk window move must have exactly the effect of the single
// reads and writes it stands for, whatever the registers say.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "tests/vga_fixture.h"

namespace {

// One bulk move, given as register values and window offsets; the test runs it both ways, so a new
// case needs only a row in the table.
struct MoveCase {
  const char* name;
  uint8_t gc_mode;   // graphics mode register: write mode in bits 1-0, read mode in bit 3
  uint8_t map_mask;
  uint16_t dest, src, count;
  uint16_t window;   // VESA window position (64 KB granularity)
};

// In the forward overlap the byte from offset 0 lands at 0x10, is read again at step 0x10 and
// lands at 0x20, so the first 16 bytes repeat; a move that buffered its source would fail here. In
// the wrapping case the source passes 0xFFFF after 0x80 bytes and goes on at 0.
const MoveCase kCases[] = {
    {"LatchCopyOfAPage", 0x41, 0x0F, 0x8000, 0x0000, 0x4000, 0},
    {"LatchCopyOnePlane", 0x41, 0x04, 0xC000, 0x4000, 0x4000, 0},
    {"LatchCopyOverlappingForward", 0x41, 0x0F, 0x0010, 0x0000, 0x0100, 0},
    {"LatchCopyOverlappingBackward", 0x41, 0x0F, 0x0000, 0x0010, 0x0100, 0},
    {"LatchCopyWrappingTheOffset", 0x41, 0x0F, 0x1000, 0xFF80, 0x0100, 0},
    {"LatchCopyPastTheMemory", 0x41, 0x0F, 0x0000, 0x8000, 0x8000, 15},
    {"HostWritesMode0", 0x40, 0x0F, 0x2000, 0x0000, 0x0800, 0},
    {"HostWritesMode0TwoPlanes", 0x40, 0x05, 0x2000, 0x0000, 0x0800, 4},
};

class VgaMove : public vgatest::VgaFixture, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(VgaMove, EqualsTheByteByByteCopy) {
  const MoveCase& c = GetParam();
  ProgramTweakedMode();
  auto& a = *machine;
  pc::Machine b(a.config(), &host);

  // The same random memory in both machines.
  std::mt19937 rng(7);
  for (pc::Machine* m : {&a, &b}) {
    pc::SetCurrent(m);
    // Port writes reach only the current machine, and the first one was programmed before the
    // loop.
    if (m == &b) ProgramTweakedMode();
    rng.seed(7);
    pc::OutW(0x3C4, 0x0F02);
    // Write mode 0 lets the random bytes reach the planes; the case's own mode and map mask must
    // wait until the filling is done.
    pc::OutW(0x3CE, 0x4005);
    for (uint16_t bank = 0; bank < 16; ++bank) {
      pc::Regs r;
      r.ax = 0x4F05;
      r.dx = bank;
      pc::Interrupt(0x10, r);
      for (uint32_t p = 0; p < 4; ++p) {
        pc::OutW(0x3C4, static_cast<uint16_t>(0x02 | (1u << p) << 8));
        for (uint32_t o = 0; o < 0x10000; o += 97) pc::WriteWindow(static_cast<uint16_t>(o), static_cast<uint8_t>(rng()));
      }
    }
    pc::Regs r;
    r.ax = 0x4F05;
    r.dx = c.window;
    pc::Interrupt(0x10, r);
    pc::OutW(0x3CE, static_cast<uint16_t>(0x05 | c.gc_mode << 8));
    pc::OutW(0x3C4, static_cast<uint16_t>(0x02 | c.map_mask << 8));
  }

  pc::SetCurrent(&a);
  pc::MoveWindow(c.dest, c.src, c.count);
  pc::SetCurrent(&b);
  for (uint32_t i = 0; i < c.count; ++i) {
    // The read must come first: it loads the latches, which write mode 1 stores in place of v.
    const uint8_t v = pc::ReadWindow(static_cast<uint16_t>(c.src + i));
    pc::WriteWindow(static_cast<uint16_t>(c.dest + i), v);
  }
  // The second machine dies with this body, so it must not stay current.
  pc::SetCurrent(&a);

  EXPECT_EQ(a.vga.Latches(), b.vga.Latches());
  for (int p = 0; p < 4; ++p)
    for (uint32_t addr = 0; addr < a.vga.PlaneBytes(); ++addr)
      ASSERT_EQ(a.vga.PlaneAt(p, addr), b.vga.PlaneAt(p, addr)) << "plane " << p << " byte " << addr;
}

INSTANTIATE_TEST_SUITE_P(Cases, VgaMove, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
