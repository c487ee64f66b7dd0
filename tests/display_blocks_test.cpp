// Planar pixels of the work page and image blocks.
#include <gtest/gtest.h>

#include "display/blocks.h"
#include "display/display_state.h"
#include "display/pages.h"
#include "display/vga_mode.h"
#include "spine_fixture.h"

namespace spine_test {
namespace {

class BlocksTest : public SpineTest {
 protected:
  void SetUp() override {
    SpineTest::SetUp();
    Boot();
    InitGraphics();
    FillPages(Source);
    SelectPage(2);
  }
  void TearDown() override {
    FreeBlock(block_);
    SpineTest::TearDown();
  }
  // Never 0, which PutBlock would skip.
  static uint8_t Source(int p, int x, int y) { return static_cast<uint8_t>((x * 7 + y * 13 + p * 61) % 255 + 1); }
  // Pixel of the work page 2 at line y, lines from 256 on being page 3.
  uint8_t Work(int x, int y) { return y < 256 ? PagePixel(2, x, y) : PagePixel(3, x, y - 256); }
  uint8_t WorkSource(int x, int y) { return y < 256 ? Source(2, x, y) : Source(3, x, y - 256); }
  void ExpectUntouched(int page) {
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) ASSERT_EQ(PagePixel(page, x, y), Source(page, x, y)) << x << "," << y;
  }
  // A block of w columns and h lines whose pixels are given by f(c, r).
  template <typename F>
  void MakeBlock(int w, int h, F f) {
    FreeBlock(block_);
    AllocBlock(0, 0, static_cast<int16_t>(w - 1), static_cast<int16_t>(h - 1), block_);
    block_.Pointer->Width = static_cast<uint16_t>(w);
    block_.Pointer->Height = static_cast<uint16_t>(h);
    for (int c = 0; c < w; ++c)
      for (int r = 0; r < h; ++r) block_.Pointer->Pixels()[c * h + r] = f(c, r);
  }

  BlockHandle block_;
};

TEST_F(BlocksTest, BlockBytesAndAllocationSizes) {
  EXPECT_EQ(BlockBytes(5, 5, 1, 1), 25u);
  EXPECT_EQ(BlockBytes(1, 1, 5, 5), 25u);
  EXPECT_EQ(BlockBytes(0, 0, 255, 255), 65536u);
  AllocBlock(5, 5, 1, 1, block_);
  EXPECT_EQ(block_.Size, 29u);
  EXPECT_EQ(BlockCapacity(block_.Pointer), 29u);
  FreeBlock(block_);
  // 65540 bytes keep only their low 16 bits: the allocation holds the
  // header and nothing more.
  AllocBlock(0, 0, 255, 255, block_);
  EXPECT_EQ(block_.Size, 65540u);
  EXPECT_EQ(BlockCapacity(block_.Pointer), 4u);
}

TEST_F(BlocksTest, GetBlockClipsAndOrders) {
  const struct {
    int16_t x1, y1, x2, y2;
    int16_t page_lines;
    uint16_t width, height;
    int left, top;  // the page pixel that is block pixel (0, 0)
  } cases[] = {
      {1, 1, 5, 5, 256, 5, 5, 1, 1},
      {5, 5, 1, 1, 256, 5, 5, 1, 1},
      {250, 10, 300, 20, 256, 6, 11, 250, 10},
      {0, 250, 3, 400, 256, 4, 6, 0, 250},
      {0, 250, 3, 400, 324, 4, 74, 0, 250},
      // A negative end counts as the larger one (unsigned order), so it is
      // limited to the last line or column.
      {10, -5, 12, 3, 256, 3, 253, 10, 3},
      {-2, 0, 3, 1, 256, 253, 2, 3, 0},
      // Wholly below the allowed lines or right of the page: empty.
      {0, 300, 3, 310, 256, 0, 0, 0, 0},
      {260, 0, 270, 3, 256, 0, 4, 0, 0},
  };
  AllocBlock(0, 0, 255, 254, block_);  // room for every case
  for (const auto& c : cases) {
    Display().PageLines = c.page_lines;
    GetBlock(c.x1, c.y1, c.x2, c.y2, block_.Pointer);
    const ImageBlock& b = *block_.Pointer;
    const std::string what = std::to_string(c.x1) + "," + std::to_string(c.y1) + "-" + std::to_string(c.x2) + "," +
                             std::to_string(c.y2) + " lines " + std::to_string(c.page_lines);
    EXPECT_EQ(b.Width, c.height == 0 ? 0 : c.width) << what;
    EXPECT_EQ(b.Height, c.height) << what;
    for (int col = 0; col < b.Width; ++col)
      for (int r = 0; r < b.Height; ++r)
        ASSERT_EQ(b.Pixels()[col * b.Height + r], WorkSource(c.left + col, c.top + r)) << what << " at " << col << "," << r;
  }
}

// Regression: a rectangle larger than its 16-bit allocation was read into
// the block whole, writing past the end of the heap block.
TEST_F(BlocksTest, GetBlockFillsNoMoreThanTheAllocation) {
  const struct {
    int16_t ax1, ay1, ax2, ay2;  // the allocation
    int16_t gx2, gy2;            // GetBlock from (0, 0)
    uint16_t width, height;
  } cases[] = {
      {0, 0, 255, 255, 255, 255, 0, 0},   // 4 bytes: header only
      {0, 0, 9, 9, 255, 255, 1, 100},     // 104 bytes: the top 100 lines of one column
      {0, 0, 9, 9, 20, 9, 10, 10},        // 10 of 21 columns fit
      {0, 0, 255, 254, 255, 254, 256, 255},
  };
  for (const auto& c : cases) {
    FreeBlock(block_);
    AllocBlock(c.ax1, c.ay1, c.ax2, c.ay2, block_);
    GetBlock(0, 0, c.gx2, c.gy2, block_.Pointer);
    EXPECT_LE(4u + block_.Pointer->Width * block_.Pointer->Height, BlockCapacity(block_.Pointer));
    EXPECT_EQ(block_.Pointer->Width, c.width) << c.ax2 << "x" << c.ay2;
    EXPECT_EQ(block_.Pointer->Height, c.height) << c.ax2 << "x" << c.ay2;
    // What fits is drawn back where it came from.
    PutBlock(0, 0, block_.Pointer);
    ExpectUntouched(2);
  }
}

TEST_F(BlocksTest, PutBlockClipsAtEveryEdge) {
  MakeBlock(10, 6, [](int c, int r) { return static_cast<uint8_t>(0x80 + c * 8 + r); });
  const struct {
    int16_t x, y;
    int16_t page_lines;
    int first_col, first_line, columns, lines;  // block part drawn at max(x,0), max(y,0)
  } cases[] = {
      {20, 30, 256, 0, 0, 10, 6},
      {-3, 30, 256, 3, 0, 7, 6},       // the first three columns are skipped
      {250, 30, 256, 0, 0, 6, 6},
      {20, -4, 256, 0, 4, 10, 2},
      {20, 255, 256, 0, 0, 10, 1},     // at PageLines - 1: one line
      {20, 254, 324, 0, 0, 10, 6},     // into page 3
      {20, 256, 256, 0, 0, 0, 0},
      {256, 30, 256, 0, 0, 0, 0},
      {-10, 30, 256, 0, 0, 0, 0},
      {20, -6, 256, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    Display().PageLines = c.page_lines;
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) {
        SetPagePixel(2, x, y, Source(2, x, y));
        SetPagePixel(3, x, y, Source(3, x, y));
      }
    PutBlock(c.x, c.y, block_.Pointer);
    const int x0 = c.x < 0 ? 0 : c.x, y0 = c.y < 0 ? 0 : c.y;
    for (int y = 0; y < 512; ++y)
      for (int x = 0; x < 256; ++x) {
        const bool inside = x >= x0 && x < x0 + c.columns && y >= y0 && y < y0 + c.lines;
        const uint8_t expected =
            inside ? static_cast<uint8_t>(0x80 + (c.first_col + x - x0) * 8 + c.first_line + y - y0) : WorkSource(x, y);
        ASSERT_EQ(Work(x, y), expected) << "block at " << c.x << "," << c.y << ": pixel " << x << "," << y;
      }
  }
}

TEST_F(BlocksTest, ZeroBytesAreTransparent) {
  MakeBlock(4, 4, [](int, int) { return uint8_t{0}; });
  PutBlock(10, 10, block_.Pointer);
  PutIcon(10, 10, block_.Pointer);
  ExpectUntouched(2);
  // PutBlockLow also skips every byte whose low four bits are 0.
  MakeBlock(3, 1, [](int c, int) { return uint8_t(c == 0 ? 0x90 : c == 1 ? 0x80 : 0x91); });
  PutBlockLow(40, 40, block_.Pointer);
  EXPECT_EQ(PagePixel(2, 40, 40), Source(2, 40, 40));
  EXPECT_EQ(PagePixel(2, 41, 40), Source(2, 41, 40));
  EXPECT_EQ(PagePixel(2, 42, 40), 0x91);
  PutBlock(40, 41, block_.Pointer);
  EXPECT_EQ(PagePixel(2, 40, 41), 0x90);
  EXPECT_EQ(PagePixel(2, 41, 41), 0x80);
}

TEST_F(BlocksTest, BlocksWithoutContentDrawNothing) {
  AllocBlock(0, 0, 7, 7, block_);  // never filled: an empty block
  PutBlock(0, 0, block_.Pointer);
  PutBlockLow(0, 0, block_.Pointer);
  PutIcon(0, 0, block_.Pointer);
  PutBlock(0, 0, nullptr);
  GetBlock(0, 0, 3, 3, nullptr);
  ExpectUntouched(2);
  FreeBlock(block_);
  FreeBlock(block_);  // a second release does nothing
  EXPECT_EQ(block_.Pointer, nullptr);
}

TEST_F(BlocksTest, GetThenPutRestoresAcrossPlaneBoundaries) {
  for (int x0 = 0; x0 < 4; ++x0)
    for (int w = 1; w <= 9; ++w) {
      FreeBlock(block_);
      AllocBlock(static_cast<int16_t>(x0 + 1), 5, static_cast<int16_t>(x0 + w), 7, block_);
      GetBlock(static_cast<int16_t>(x0 + 1), 5, static_cast<int16_t>(x0 + w), 7, block_.Pointer);
      PutBlock(static_cast<int16_t>(x0 + 100), 50, block_.Pointer);
      for (int c = 0; c < w; ++c)
        for (int r = 0; r < 3; ++r)
          ASSERT_EQ(PagePixel(2, x0 + 100 + c, 50 + r), Source(2, x0 + 1 + c, 5 + r)) << x0 << " " << w;
    }
}

TEST_F(BlocksTest, PutIconUsesByteCoordinatesUnclipped) {
  MakeBlock(3, 2, [](int c, int r) { return static_cast<uint8_t>(0xA0 + c * 2 + r); });
  PutIcon(254, 10, block_.Pointer);
  EXPECT_EQ(PagePixel(2, 254, 10), 0xA0);
  EXPECT_EQ(PagePixel(2, 255, 11), 0xA3);
  // Unclipped: the third column runs on into column 0 of the next line.
  EXPECT_EQ(PagePixel(2, 0, 11), 0xA4);
  EXPECT_EQ(PagePixel(2, 0, 12), 0xA5);
}

TEST_F(BlocksTest, SinglePixels) {
  PutPixel(10, 300, 0x42);  // line 44 of page 3
  EXPECT_EQ(PagePixel(3, 10, 44), 0x42);
  EXPECT_EQ(PagePixel(2, 10, 300 - 256), Source(2, 10, 44));
  EXPECT_EQ(GetPixel(10, 44), Source(2, 10, 44));
  PutPixel(7, 3, 0xF0);
  XorPixel(7, 3, 0x3C);
  EXPECT_EQ(GetPixel(7, 3), 0xCC);
  AndPixel(7, 3, 0x0F);
  EXPECT_EQ(GetPixel(7, 3), 0x0C);
  EXPECT_EQ(PagePixel(2, 6, 3), Source(2, 6, 3));
  EXPECT_EQ(PagePixel(2, 8, 3), Source(2, 8, 3));
}

// Regression: on page 3 a line from 256 on lies past the window; the write
// wrapped round to page 0 and damaged the artwork.
TEST_F(BlocksTest, PixelsPastTheWindowAreNotWritten) {
  SelectPage(3);
  PutPixel(10, 300, 0x42);
  XorPixel(10, 300, 0x42);
  AndPixel(10, 300, 0);
  PutPixel(10, -1, 0x42);
  SelectPage(2);
  ExpectUntouched(0);
  ExpectUntouched(1);
}

}  // namespace
}  // namespace spine_test
