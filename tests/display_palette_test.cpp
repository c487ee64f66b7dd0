// The DAC operations and the MSX level rule.
#include <gtest/gtest.h>

#include "display/palette.h"
#include "display/vga_mode.h"
#include "spine_fixture.h"

namespace spine_test {
namespace {

using PaletteTest = SpineTest;

TEST_F(PaletteTest, SingleEntriesGoToTheirIndex) {
  Boot();
  InitGraphics();
  SetDacColor(200, 1, 2, 3);
  SetDacColor(201, 63, 0, 32);
  EXPECT_EQ(vga().Dac(200), (std::array<uint8_t, 3>{1, 2, 3}));
  EXPECT_EQ(vga().Dac(201), (std::array<uint8_t, 3>{63, 0, 32}));
  uint8_t r = 0, g = 0, b = 0;
  GetDacColor(201, r, g, b);
  EXPECT_EQ(r, 63);
  EXPECT_EQ(g, 0);
  EXPECT_EQ(b, 32);
  // The neighbours are left alone.
  GetDacColor(199, r, g, b);
  EXPECT_EQ(vga().Dac(199), (std::array<uint8_t, 3>{r, g, b}));
}

TEST_F(PaletteTest, BlockTransfersCoverAll256EntriesInOrder) {
  Boot();
  InitGraphics();
  DacBlock written;
  for (size_t i = 0; i < written.size(); ++i) written[i] = static_cast<uint8_t>((i * 11 + 5) % 64);
  WriteDacBlock(written);
  for (int i = 0; i < 256; ++i)
    ASSERT_EQ(vga().Dac(i), (std::array<uint8_t, 3>{written[3 * i], written[3 * i + 1], written[3 * i + 2]})) << i;
  DacBlock read{};
  ReadDacBlock(read);
  EXPECT_EQ(read, written);
  // Reading and writing back the same block changes nothing.
  WriteDacBlock(read);
  DacBlock again{};
  ReadDacBlock(again);
  EXPECT_EQ(again, written);
}

TEST(MsxLevels, LevelsAndComponents) {
  for (uint8_t level = 0; level < 8; ++level) {
    EXPECT_EQ(LevelToDac(level), level * 9);
    EXPECT_EQ(DacToLevel(LevelToDac(level)), level);
  }
  const struct {
    uint8_t component, level;
  } cases[] = {{0, 0}, {8, 0}, {9, 1}, {17, 1}, {32, 3}, {54, 6}, {62, 6}, {63, 7}};
  for (const auto& c : cases) EXPECT_EQ(DacToLevel(c.component), c.level) << int(c.component);
  // A PCX component of 32 is saved as level 3 and comes back as 27.
  EXPECT_EQ(LevelToDac(DacToLevel(32)), 27);
}

}  // namespace
}  // namespace spine_test
