// Pixels, spans, lines, frames and boxes on the work page.
#include <gtest/gtest.h>

#include <random>

#include "cursor_fixture.h"
#include "display/pages.h"
#include "drawing/primitives.h"
#include "panels/panel_state.h"

namespace cursor_test {
namespace {

// Ink and background share no bits, so XOR on a blank page gives 0x90 ^ 0x0F = 0x9F and a second
// XOR brings 0x90 back.
constexpr uint8_t kBack = 0x90;
constexpr uint8_t kInk = 0x0F;

class PrimitivesTest : public CursorFixture {
 protected:
  void SetUp() override {
    CursorFixture::SetUp();
    FillPage(2, kBack);
    FillPage(3, kBack);
    before2_ = Snapshot(2);
    before3_ = Snapshot(3);
  }
  // A pixel counts as drawn when it differs from the blank snapshot, so a table loop has to refill
  // page 2 before each case or the previous case's pixels would count too.
  std::set<Point> Drawn() { return Changed(2, before2_); }
  std::vector<uint8_t> before2_, before3_;
};

// The order of the ends is part of the case: between (0,0) and (2,1) the minor step falls on the
// first move both ways, giving (1,1) forwards and (1,0) backwards.
struct LineCase {
  int x1, y1, x2, y2;
  std::set<Point> pixels;
};

TEST_F(PrimitivesTest, LinesPlotTheirBresenhamPixelsOnce) {
  const LineCase cases[] = {
      {0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
      // Steep: the error starts at half of dx = 1, so the minor step comes last.
      {0, 0, 1, 3, {{0, 0}, {0, 1}, {0, 2}, {1, 3}}},
      // The exact diagonal goes the steep way and plots dx + 1 pixels.
      {10, 10, 13, 13, {{10, 10}, {11, 11}, {12, 12}, {13, 13}}},
      // The direction matters: A to B is not B to A.
      {0, 0, 2, 1, {{0, 0}, {1, 1}, {2, 1}}},
      {2, 1, 0, 0, {{2, 1}, {1, 0}, {0, 0}}},
      {5, 7, 5, 7, {{5, 7}}},
      {20, 3, 17, 3, {{17, 3}, {18, 3}, {19, 3}, {20, 3}}},
      {30, 9, 30, 6, {{30, 6}, {30, 7}, {30, 8}, {30, 9}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "line " << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2);
    FillPage(2, kBack);
    // XOR shows a pixel plotted twice as unchanged, so "exactly once" is seen.
    DrawLine(static_cast<int16_t>(c.x1), static_cast<int16_t>(c.y1), static_cast<int16_t>(c.x2),
             static_cast<int16_t>(c.y2), kInk, ModeXor);
    EXPECT_EQ(Drawn(), c.pixels);
  }
}

// The distances are 247 across and 183 down, so 247 + 1 = 248 pixels are expected. With XOR a
// repeated pixel would cancel and lower the count.
TEST_F(PrimitivesTest, LongLineHasMajorDistancePlusOnePixels) {
  DrawLine(3, 200, 250, 17, kInk, ModeXor);
  EXPECT_EQ(Drawn().size(), 248u);
  EXPECT_TRUE(Drawn().count({3, 200}));
  EXPECT_TRUE(Drawn().count({250, 17}));
}

TEST_F(PrimitivesTest, SinglePointLineIgnoresTheCoordinatesWindowAndShowsTheCursor) {
  Panels().CoordWindow.Shown = true;  // at (124, 0)
  DrawLine(130, 10, 130, 10, kInk, ModeSet);
  EXPECT_EQ(Pixel(2, 130, 10), kInk);
  EXPECT_TRUE(Panels().Mouse.Visible);
  // A longer line through the window is spared there.
  DrawLine(120, 10, 130, 10, kInk, ModeSet);
  EXPECT_EQ(Pixel(2, 123, 10), kInk);
  EXPECT_EQ(Pixel(2, 124, 10), kBack);
}

struct FrameCase {
  int x1, y1, x2, y2;
  std::set<Point> xor_changed;
};

// XOR shows how many sides meet at a pixel: odd counts change it, even counts cancel. A corner
// lies on two sides and vanishes. At one column wide both vertical sides coincide, so inner pixels
// get two hits, and each end a third from its one-pixel horizontal side.
TEST_F(PrimitivesTest, XorFramesLeaveCornersAndDoubleHitsAlone) {
  const FrameCase cases[] = {
      // Outline of 4 x 3 without its four corners.
      {10, 10, 13, 12, {{11, 10}, {12, 10}, {13, 11}, {11, 12}, {12, 12}, {10, 11}}},
      // Corners given in the other order: the same outline.
      {13, 12, 10, 10, {{11, 10}, {12, 10}, {13, 11}, {11, 12}, {12, 12}, {10, 11}}},
      // One column wide: inner pixels twice, ends three times.
      {20, 5, 20, 9, {{20, 5}, {20, 9}}},
      // One line high.
      {30, 5, 34, 5, {{30, 5}, {34, 5}}},
      // A single pixel is plotted four times.
      {40, 40, 40, 40, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "frame " << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2);
    FillPage(2, kBack);
    DrawFrame(static_cast<int16_t>(c.x1), static_cast<int16_t>(c.y1), static_cast<int16_t>(c.x2),
              static_cast<int16_t>(c.y2), kInk, ModeXor);
    EXPECT_EQ(Drawn(), c.xor_changed);
  }
}

TEST_F(PrimitivesTest, FrameBoxInSetModeDrawsTheWholeOutlineAndShowsTheCursor) {
  FrameBox(10, 10, 13, 12, kInk, ModeSet);
  // Four columns by three lines give 2 * 4 + 2 * 3 - 4 = 10 outline pixels; in set mode a second
  // hit on a corner writes the same ink, so the corners stay.
  EXPECT_EQ(Drawn().size(), 10u);
  EXPECT_TRUE(Drawn().count({10, 10}));
  EXPECT_TRUE(Drawn().count({13, 12}));
  EXPECT_TRUE(Panels().Mouse.Visible);
}

TEST_F(PrimitivesTest, FillAreaOrdersColumnsButNotLines) {
  FillArea(5, 9, 8, 7, kInk, ModeSet);
  EXPECT_TRUE(Drawn().empty());
  FillArea(8, 7, 5, 9, kInk, ModeSet);
  std::set<Point> expected;
  for (int y = 7; y <= 9; ++y)
    for (int x = 5; x <= 8; ++x) expected.insert({x, y});
  EXPECT_EQ(Drawn(), expected);
}

struct SpanCase {
  // The order follows FillSpan, with the line between the two columns. The expected ends l and r
  // are both included, after any swap and the cut to 8 bits: 300 becomes 44 and 260 becomes 4, so
  // that case fills 4 to 44.
  int x1, y, x2;
  int l, r;
};

TEST_F(PrimitivesTest, FillSpanFillsExactlyItsPixels) {
  const SpanCase cases[] = {
      {5, 7, 2, 2, 5},     {9, 0, 9, 9, 9},     {0, 255, 255, 0, 255}, {3, 1, 4, 3, 4},
      {4, 2, 7, 4, 7},     {1, 3, 2, 1, 2},     {3, 4, 8, 3, 8},       {252, 9, 255, 252, 255},
      {300, 6, 260, 4, 44},  // only the low 8 bits count
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "span " << c.x1 << "," << c.y << "," << c.x2);
    FillPage(2, kBack);
    FillSpan(static_cast<uint8_t>(c.x1), static_cast<uint8_t>(c.y), static_cast<uint8_t>(c.x2), kInk);
    std::set<Point> expected;
    for (int x = c.l; x <= c.r; ++x) expected.insert({x, c.y & 255});
    EXPECT_EQ(Drawn(), expected);
  }
}

TEST_F(PrimitivesTest, FillSpanMatchesAPixelLoopForRandomSpans) {
  std::mt19937 rng(7);
  for (int i = 0; i < 200; ++i) {
    const int a = static_cast<int>(rng() % 256), b = static_cast<int>(rng() % 256), y = static_cast<int>(rng() % 256);
    const uint8_t colour = static_cast<uint8_t>(1 + i % 250);
    FillSpan(static_cast<uint8_t>(a), static_cast<uint8_t>(y), static_cast<uint8_t>(b), colour);
    for (int x = 0; x < 256; ++x) {
      const bool inside = x >= std::min(a, b) && x <= std::max(a, b);
      if (inside) ASSERT_EQ(Pixel(2, x, y), colour) << a << " " << b << " x " << x;
      else ASSERT_EQ(Pixel(2, x, y), before2_[y * 256 + x]) << a << " " << b << " x " << x;
    }
    // Line y is put back without FillSpan, so a later span on the same line meets the snapshot
    // again; the check outside the span would otherwise find old ink.
    for (int x = 0; x < 256; ++x) SetPixel(2, x, y, before2_[y * 256 + x]);
  }
}

struct ClipCase {
  bool clip_on;
  int x, y;
  bool drawn;
};

TEST_F(PrimitivesTest, PlotClippedDropsPixelsOffTheAllowedLinesAndUnderTheWindow) {
  const ClipCase cases[] = {
      {true, 256, 5, false}, {true, -1, 5, false}, {true, 5, -1, false}, {true, 5, 256, false},
      {true, 0, 0, true},    {true, 255, 255, true},
      // With the clip lifted the lines below the page (page 3) are reached.
      {false, 5, 256, true}, {false, 7, 299, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "clip " << c.clip_on << " at " << c.x << "," << c.y);
    FillPage(2, kBack);
    FillPage(3, kBack);
    ClipToPicture(c.clip_on);
    PlotClipped(static_cast<int16_t>(c.x), static_cast<int16_t>(c.y), kInk, ModeSet);
    ClipToPicture(true);
    const auto changed2 = Changed(2, before2_);
    const auto changed3 = Changed(3, before3_);
    EXPECT_EQ(changed2.size() + changed3.size(), c.drawn ? 1u : 0u);
    if (c.drawn) {
      EXPECT_EQ(Work(c.x, c.y), kInk);
    }
  }
}

TEST_F(PrimitivesTest, PlotClippedSparesTheShownCoordinatesWindow) {
  Panels().CoordWindow.Shown = true;
  Panels().CoordWindow.X = 124;
  Panels().CoordWindow.Y = 0;
  const ClipCase cases[] = {
      {true, 124, 45, false}, {true, 255, 0, false}, {true, 123, 45, true}, {true, 124, 46, true},
      // The clip lifted: panels draw over the window.
      {false, 130, 10, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "at " << c.x << "," << c.y);
    FillPage(2, kBack);
    ClipToPicture(c.clip_on);
    PlotClipped(static_cast<int16_t>(c.x), static_cast<int16_t>(c.y), kInk, ModeSet);
    ClipToPicture(true);
    EXPECT_EQ(Pixel(2, c.x, c.y) == kInk, c.drawn);
  }
  // The Shown flag decides: the clip is on again and X and Y still hold the window's place, yet
  // (130, 10) now takes the ink.
  Panels().CoordWindow.Shown = false;
  PlotClipped(130, 10, kInk, ModeSet);
  EXPECT_EQ(Pixel(2, 130, 10), kInk);
}

TEST_F(PrimitivesTest, PixelModesCombineWithThePage) {
  // Ink 0x3C overlaps the background 0x90 in one bit, which keeps the outcomes apart: set gives
  // 0x3C, XOR 0xAC, AND 0x10, and modes 3 and 255 leave 0x90.
  struct ModeCase {
    uint8_t mode;
    uint8_t result;
  } cases[] = {{ModeSet, 0x3C}, {ModeXor, 0x90 ^ 0x3C}, {ModeAnd, 0x90 & 0x3C}, {3, kBack}, {255, kBack}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << int(c.mode));
    FillPage(2, kBack);
    Plot(1, 1, 0x3C, c.mode);
    PlotClipped(2, 1, 0x3C, c.mode);
    EXPECT_EQ(Pixel(2, 1, 1), c.result);
    EXPECT_EQ(Pixel(2, 2, 1), c.result);
  }
}

TEST_F(PrimitivesTest, ModeThreeDrawsNothingThroughEveryOperation) {
  DrawLine(0, 0, 50, 20, kInk, 3);
  HLine(0, 30, 40, kInk, 3);
  VLine(3, 0, 40, kInk, 3);
  DrawFrame(5, 5, 60, 60, kInk, 3);
  FrameBox(5, 5, 60, 60, kInk, 3);
  FillArea(5, 5, 60, 60, kInk, 3);
  FillBox(5, 5, 60, 60, kInk, 3);
  EXPECT_TRUE(Drawn().empty());
}

TEST_F(PrimitivesTest, FillBoxSetModeIsUnclippedOtherModesSpareTheWindow) {
  Panels().CoordWindow.Shown = true;
  FillBox(120, 2, 127, 3, kInk, ModeSet);
  EXPECT_EQ(Drawn().size(), 16u);
  EXPECT_EQ(Pixel(2, 125, 2), kInk);
  // Without this refill the XOR would meet the first box's ink, and the columns under the window
  // would keep theirs and count as drawn.
  FillPage(2, kBack);
  FillBox(120, 2, 127, 3, kInk, ModeXor);
  // Columns 120 to 123 on two lines make 8 pixels; 124 to 127 lie under the window and are spared.
  // The set-mode box covered all 8 * 2 = 16.
  EXPECT_EQ(Drawn().size(), 8u);
  EXPECT_EQ(Pixel(2, 123, 3), kBack ^ kInk);
  EXPECT_EQ(Pixel(2, 124, 3), kBack);
  EXPECT_TRUE(Panels().Mouse.Visible);
  // Lines out of order draw nothing.
  FillPage(2, kBack);
  FillBox(1, 9, 4, 8, kInk, ModeSet);
  EXPECT_TRUE(Drawn().empty());
}

}  // namespace
}  // namespace cursor_test
