// Pages, the bank window and the latch copies.
#include <gtest/gtest.h>

#include "display/blocks.h"
#include "display/display_state.h"
#include "display/pages.h"
#include "display/vga_mode.h"
#include "spine_fixture.h"

namespace spine_test {
namespace {

using PagesTest = SpineTest;

TEST_F(PagesTest, SelectPageMovesTheWindowInGranularityUnits) {
  const struct {
    uint16_t granularity;
    int16_t page;
    uint16_t position;
    uint16_t offset;
  } cases[] = {
      {64, 5, 4, 0x4000}, {4, 5, 64, 0x4000}, {64, 2, 0, 0x8000}, {4, 11, 128, 0xC000}, {16, 8, 32, 0x0000},
      // No mode information: the window moves in 64 KB steps instead of
      // dividing by zero.
      {0, 5, 4, 0x4000},
  };
  for (const auto& c : cases) {
    config_.granularity_kb = c.granularity;
    Boot();
    InitGraphics();
    SelectPage(c.page);
    EXPECT_EQ(Display().WorkPage, c.page);
    EXPECT_EQ(Display().PageOffset, c.offset) << "granularity " << c.granularity << " page " << c.page;
    if (c.granularity != 0) {
      EXPECT_EQ(vga().WindowPosition(), c.position) << "granularity " << c.granularity;
    }
    // Wherever the window went, pixel (9, 7) of the work page is the
    // card's page c.page.
    PutPixel(9, 7, 0x5A);
    EXPECT_EQ(PagePixel(c.page, 9, 7), 0x5A) << "granularity " << c.granularity << " page " << c.page;
    SelectPage(0);
  }
}

TEST_F(PagesTest, SetVesaWindowReportsARefusedMove) {
  Boot();
  InitGraphics();
  EXPECT_TRUE(SetVesaWindow(8));
  EXPECT_EQ(vga().WindowPosition(), 8);
  EXPECT_FALSE(SetVesaWindow(16));  // 1 MB of video memory: position 16 lies outside
  EXPECT_EQ(vga().WindowPosition(), 8);
  SetVesaWindow(0);
}


class CopyTest : public SpineTest {
 protected:
  void SetUp() override {
    SpineTest::SetUp();
    Boot();
    InitGraphics();
    FillPages(Source);
  }
  static uint8_t Source(int p, int x, int y) { return static_cast<uint8_t>(x * 7 + y * 13 + p * 61 + 1); }
};

TEST_F(CopyTest, CopyPageMovesAWholePageAndRestoresWriteModeZero) {
  CopyPage(0, 3);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      ASSERT_EQ(PagePixel(3, x, y), Source(0, x, y)) << x << "," << y;
      ASSERT_EQ(PagePixel(2, x, y), Source(2, x, y)) << x << "," << y;
    }
  EXPECT_EQ(vga().Registers().gc[0x05], 0x40);
  // Pages count modulo 4: page 6 is page 2 of the window.
  CopyPage(6, 1);
  EXPECT_EQ(PagePixel(1, 100, 100), Source(2, 100, 100));
}

TEST_F(CopyTest, CopyAreaWorksInUnitsOfFourPixels) {
  // xs = 3 starts at column 0; a width of 7 copies one byte: 4 columns.
  CopyArea(3, 10, 7, 2, 16, 20, 0, 1);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(PagePixel(1, 16 + x, 20 + y), Source(0, x, 10 + y)) << x;
    EXPECT_EQ(PagePixel(1, 20, 20 + y), Source(1, 20, 20 + y)) << "column 4 copied";
    EXPECT_EQ(PagePixel(1, 15, 20 + y), Source(1, 15, 20 + y));
  }
  EXPECT_EQ(PagePixel(1, 16, 22), Source(1, 16, 22)) << "a third line copied";
  EXPECT_EQ(vga().Registers().gc[0x05], 0x40);
}

TEST_F(CopyTest, CopyAreaIsCutAtTheDestinationsLastAllowedLine) {
  CopyArea(0, 0, 256, 20, 0, 250, 0, 1);
  for (int y = 250; y < 256; ++y) EXPECT_EQ(PagePixel(1, 77, y), Source(0, 77, y - 250)) << y;
  // Nothing spills into the next page.
  for (int y = 0; y < 14; ++y) EXPECT_EQ(PagePixel(2, 77, y), Source(2, 77, y)) << y;
}

TEST_F(CopyTest, CopyAreaBelowThePictureReachesThePageUnderIt) {
  Display().PageLines = 324;
  // Line 260 of page 2 is line 4 of page 3.
  CopyArea(8, 0, 16, 4, 8, 260, 0, 2);
  for (int y = 0; y < 4; ++y) EXPECT_EQ(PagePixel(3, 8, 4 + y), Source(0, 8, y));
}

// Regression: with PageLines 324, rows below page 3 wrapped round the
// 64 KB window and overwrote the artwork on page 0.
TEST_F(CopyTest, CopyAreaNeverWrapsRoundTheWindow) {
  Display().PageLines = 324;
  CopyArea(0, 0, 256, 40, 0, 250, 1, 3);
  for (int y = 250; y < 256; ++y) EXPECT_EQ(PagePixel(3, 40, y), Source(1, 40, y - 250));
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; x += 5) ASSERT_EQ(PagePixel(0, x, y), Source(0, x, y)) << x << "," << y;
}

TEST_F(CopyTest, CopyAreaOutsideTheLimitsCopiesNothing) {
  const struct {
    int16_t xs, ys, width, height, xd, yd;
  } cases[] = {{0, 0, 16, 0, 0, 0}, {0, 0, 16, -3, 0, 0}, {0, 0, 16, 4, 0, 256}, {0, 0, 16, 4, 0, -1},
               {0, 0, 3, 4, 0, 0},  {-4, 0, 16, 4, 0, 0}};
  for (const auto& c : cases) CopyArea(c.xs, c.ys, c.width, c.height, c.xd, c.yd, 0, 1);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) ASSERT_EQ(PagePixel(1, x, y), Source(1, x, y)) << x << "," << y;
}

TEST_F(CopyTest, CopyAreaKeepsEachRowOnItsLine) {
  // A width running past the right edge is cut there, not carried into the
  // next line.
  CopyArea(0, 0, 64, 2, 224, 30, 0, 1);
  for (int x = 0; x < 32; ++x) EXPECT_EQ(PagePixel(1, 224 + x, 30), Source(0, x, 0));
  for (int x = 0; x < 32; ++x) EXPECT_EQ(PagePixel(1, x, 31), Source(1, x, 31)) << x;
}

TEST_F(PagesTest, FillBankFillsTheWholeWindowInEveryPlane) {
  Boot();
  InitGraphics();
  SetVesaWindow(4);
  FillBank(0x9C);
  SetVesaWindow(0);
  for (int p = 0; p < 16; ++p)
    for (int x = 0; x < 4; ++x) {
      const uint8_t expected = (p >= 4 && p < 8) ? 0x9C : 0;
      EXPECT_EQ(PagePixel(p, x, p * 3), expected) << p;
      EXPECT_EQ(PagePixel(p, 255 - x, 255), expected) << p;
    }
}

}  // namespace
}  // namespace spine_test
