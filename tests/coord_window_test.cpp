// The coordinates window: numbers, loupe, jump and hide.
#include <gtest/gtest.h>

#include <string>

#include "cursor_fixture.h"
#include "display/display_state.h"
#include "display/pages.h"
#include "panels/buttons.h"
#include "panels/coord_window.h"
#include "panels/panel_state.h"

namespace cursor_test {
namespace {

// Runs the coordinates window against a synthetic screen and compares video memory pixel by pixel.
// SetUp draws the artwork and font on page 0 and a patterned picture on page 2, initialises the
// window, then records pages 2 and 3. The tests place the cursor, call the window's methods, and
// check the result against page 0 for artwork and glyphs, or against the recorded pages for
// everything that must be left alone or put back. Window and mouse state are shared through
// Panels(), so a test sets the fields it depends on before the call that reads them.
class CoordWindowTest : public CursorFixture {
 protected:
  void SetUp() override {
    CursorFixture::SetUp();
    MakeStandInScreen();
    // One flat value marks page 3, which follows page 2 in memory, so a line drawn past the bottom
    // of page 2 shows up as a change there.
    FillPage(3, 0x81);
    // Page 0 holds the artwork and is the work page during Init; page 2 must be selected again
    // before anything is shown.
    SelectPage(0);
    Panels().CoordWindow.Init();
    SelectPage(2);
    // Recorded while the window is still hidden, so these are the pixels that Hide and Jump have
    // to bring back.
    before2_ = Snapshot(2);
    before3_ = Snapshot(3);
  }
  bool TextAt(const std::string& s, int x, int y) {
    for (size_t i = 0; i < s.size(); ++i)
      if (!GlyphAt(s[i], x + 4 * static_cast<int>(i), y)) return false;
    return true;
  }
  // The window's artwork pixel (wx, wy), relative to the window.
  uint8_t Art(int wx, int wy) { return Pixel(0, 104 + wx, 52 + wy); }
  // Checks the 9 x 9 loupe cells of the window at the top against source
  // pixels given by src(r, c).
  template <typename Src>
  void ExpectLoupe(int wy, Src src) {
    // The loupe starts 4 columns and 5 lines inside the window, and 124 + 4 = 128. That is a
    // multiple of four, so in each group of four columns the first is plane 0.
    const int lx = 128, ly = wy + 5;
    for (int r = 0; r < 9; ++r)
      for (int c = 0; c < 9; ++c) {
        const uint8_t v = src(r, c);
        for (int k = 0; k < 3; ++k) {
          // A source pixel becomes a block 3 wide and 3 high on a pitch of 4. Cell (2, 1) fills
          // columns 133..135 on lines wy + 13..wy + 15, and column 132 stays grid.
          for (int i = 1; i <= 3; ++i)
            ASSERT_EQ(Pixel(2, lx + 4 * c + i, ly + 4 * r + k), v) << "cell " << r << "," << c;
          // Plane 0 of the group keeps the artwork: the grid.
          ASSERT_EQ(Pixel(2, lx + 4 * c, ly + 4 * r + k), Art(4 + 4 * c, 5 + 4 * r + k));
        }
        // The line between two rows of cells must still be artwork; after the ninth row there is
        // no further cell to separate.
        if (r < 8) {
          ASSERT_EQ(Pixel(2, lx + 4 * c + 1, ly + 4 * r + 3), Art(5 + 4 * c, 8 + 4 * r));
        }
      }
  }
  std::vector<uint8_t> before2_, before3_;
};

TEST_F(CoordWindowTest, InitLeavesItHiddenAtTheTop) {
  // The window is 132 wide, so 124 puts its last column at 255, the right edge of the page.
  EXPECT_EQ(Panels().CoordWindow.X, 124);
  EXPECT_EQ(Panels().CoordWindow.Y, 0);
  EXPECT_FALSE(Panels().CoordWindow.Shown);
  EXPECT_FALSE(Panels().CoordWindow.CursorOver);
  // One byte for each pixel of the 132 x 46 window and four more, 6076 in all.
  EXPECT_EQ(Panels().CoordWindow.CoordUnder.Size, 132u * 46 + 4);
}

TEST_F(CoordWindowTest, ShowDrawsTheArtworkAndAllNumbers) {
  PlaceCursor(37, 150);
  Panels().CoordWindow.StartX = 5;
  Panels().CoordWindow.StartY = 210;
  Panels().CoordWindow.DistX = 1000;  // more than three digits: drawn in full
  Panels().CoordWindow.DistY = 0;
  Panels().CoordWindow.Show();
  EXPECT_TRUE(Panels().CoordWindow.Shown);
  EXPECT_EQ(Pixel(2, 124, 0), Art(0, 0));
  EXPECT_EQ(Pixel(2, 255, 45), Art(131, 45));
  EXPECT_EQ(Pixel(2, 123, 0), before2_[123]);
  EXPECT_EQ(Pixel(2, 124, 46), before2_[46 * 256 + 124]);
  EXPECT_TRUE(TextAt("037", 180, 6));
  EXPECT_TRUE(TextAt("150", 208, 6));
  EXPECT_TRUE(TextAt("005", 180, 19));
  EXPECT_TRUE(TextAt("210", 208, 19));
  EXPECT_TRUE(TextAt("1000", 180, 32));
  EXPECT_TRUE(TextAt("000", 208, 32));
  EXPECT_TRUE(TextAt("1", 236, 32));
  EXPECT_FALSE(Panels().Mouse.Visible);
  EXPECT_TRUE(Display().ClipOn);
  // Hide puts the picture back, and a second hide does nothing.
  Panels().CoordWindow.Hide();
  EXPECT_FALSE(Panels().CoordWindow.Shown);
  EXPECT_TRUE(Changed(2, before2_).empty());
}

TEST_F(CoordWindowTest, PictureNumberIsTheSlotPlusOne) {
  Display().PictureSlot = 7;
  Panels().CoordWindow.Show();
  EXPECT_TRUE(TextAt("8", 236, 32));
}

TEST_F(CoordWindowTest, LoupeNearTheTopLeftIsNotCentred) {
  PlaceCursor(2, 1);
  Panels().CoordWindow.Show();
  // The source area stops at the page corner instead of starting four pixels before the cursor, so
  // the cursor's pixel (2, 1) appears in row 1, column 2.
  ExpectLoupe(0, [&](int r, int c) { return before2_[r * 256 + c]; });
}

TEST_F(CoordWindowTest, LoupeNearTheRightEdgeContinuesOnTheNextLine) {
  PlaceCursor(254, 100);
  Panels().CoordWindow.Show();
  ExpectLoupe(0, [&](int r, int c) {
    // The source starts four left of and four above the cursor, at (250, 96). Cells 0..5 show
    // columns 250..255; cell 6 gives x = 256, which is column 0 of the following line.
    const int line = 96 + r, x = 250 + c;
    return x < 256 ? before2_[line * 256 + x] : before2_[(line + 1) * 256 + x - 256];
  });
}

TEST_F(CoordWindowTest, RefreshRedrawsNumbersAndLoupeWithoutTheCursor) {
  PlaceCursor(60, 60);
  Panels().CoordWindow.Show();
  Panels().Mouse.Show(true);
  mouse().AddMotion(3, 4);
  Panels().Mouse.Poll();
  ASSERT_TRUE(Panels().Mouse.Moved);
  Panels().CoordWindow.Refresh();
  EXPECT_TRUE(TextAt("063", 180, 6));
  EXPECT_TRUE(TextAt("064", 208, 6));
  // The loupe shows the picture, not the cursor drawn over it.
  ExpectLoupe(0, [&](int r, int c) { return before2_[(60 + r) * 256 + 59 + c]; });
  EXPECT_TRUE(Panels().Mouse.Visible);
  EXPECT_FALSE(Panels().CoordWindow.CursorOver);
  // Without motion nothing is redrawn.
  Panels().CoordWindow.StartX = 7;
  Panels().Mouse.Poll();
  Panels().CoordWindow.Refresh();
  EXPECT_TRUE(TextAt("000", 180, 19));
}

TEST_F(CoordWindowTest, RefreshWhileHiddenChangesNothing) {
  PlaceCursor(200, 10);  // over where the window would be
  Panels().Mouse.Moved = true;
  Panels().CoordWindow.Refresh();
  EXPECT_FALSE(Panels().CoordWindow.CursorOver);
  EXPECT_FALSE(Panels().Mouse.Visible);
  EXPECT_TRUE(Changed(2, before2_).empty());
}

TEST_F(CoordWindowTest, CursorOverCoversTheWindowAndItsMargin) {
  struct Case {
    int x, y;
    // The margin is four pixels: 124 - 4 = 120 is the first column that counts and 45 + 4 = 49 the
    // last line.
    bool over;
  } cases[] = {{120, 0, true},  {123, 49, true}, {119, 10, false}, {120, 50, false},
               {255, 45, true}, {200, 49, true}, {200, 50, false}};
  Panels().CoordWindow.Show();
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    PlaceCursor(static_cast<int16_t>(c.x), static_cast<int16_t>(c.y));
    // PlaceCursor writes only the position, so the motion flag that Refresh looks at has to be set
    // by hand.
    Panels().Mouse.Moved = true;
    Panels().CoordWindow.Refresh();
    EXPECT_EQ(Panels().CoordWindow.CursorOver, c.over);
  }
}

TEST_F(CoordWindowTest, JumpMovesToTheBottomWithTheLastLineCutOff) {
  // Column 121 is left of the window but inside its margin, and the cursor picture reaches column
  // 128, over the window.
  PlaceCursor(121, 30);
  Panels().CoordWindow.Show();
  Panels().Mouse.Show(true);
  Panels().Mouse.Moved = true;
  Panels().CoordWindow.Refresh();
  ASSERT_TRUE(Panels().CoordWindow.CursorOver);
  Panels().CoordWindow.Jump();
  EXPECT_EQ(Panels().CoordWindow.Y, 211);
  EXPECT_TRUE(Panels().CoordWindow.Shown);
  EXPECT_FALSE(Panels().CoordWindow.CursorOver);
  // The cursor covers part of the area compared next and would show up as a difference.
  Panels().Mouse.Show(false);
  // The top is the picture again.
  for (int y = 0; y < 46; ++y)
    for (int x = 124; x < 256; ++x) ASSERT_EQ(Pixel(2, x, y), before2_[y * 256 + x]) << x << "," << y;
  EXPECT_EQ(Pixel(2, 124, 211), Art(0, 0));
  EXPECT_EQ(Pixel(2, 255, 255), Art(131, 44));
  // Line 256 (page 3) is neither saved nor drawn.
  EXPECT_TRUE(Changed(3, before3_).empty());
  EXPECT_EQ(Panels().CoordWindow.CoordUnder.Pointer->Height, 45);
  EXPECT_TRUE(TextAt("121", 180, 217));
  // And back to the top.
  Panels().CoordWindow.Jump();
  EXPECT_EQ(Panels().CoordWindow.Y, 0);
  Panels().Mouse.Show(false);
  for (int y = 211; y < 256; ++y)
    for (int x = 124; x < 256; ++x) ASSERT_EQ(Pixel(2, x, y), before2_[y * 256 + x]) << x << "," << y;
}

TEST_F(CoordWindowTest, HideOnAHiddenWindowLeavesTheCursorAlone) {
  Panels().Mouse.Show(true);
  const auto shown = Snapshot(2);
  Panels().CoordWindow.Hide();
  EXPECT_TRUE(Panels().Mouse.Visible);
  EXPECT_TRUE(Changed(2, shown).empty());
}

// Regression: the picture under the window may hold pixel value 0 (a PCX
// picture keeps its own values); hiding must put those pixels back too.
TEST_F(CoordWindowTest, HideRestoresZeroPixels) {
  // The patterned picture has no zero of its own, so one is planted inside the window's area.
  SetPixel(2, 130, 20, 0);
  const auto before = Snapshot(2);
  Panels().CoordWindow.Show();
  // Makes sure the window really covered the pixel; otherwise the check after Hide would prove
  // nothing.
  ASSERT_NE(Pixel(2, 130, 20), 0);
  Panels().CoordWindow.Hide();
  EXPECT_EQ(Pixel(2, 130, 20), 0);
  EXPECT_TRUE(Changed(2, before).empty());
}

// What the clipped primitives ask for a rectangle is what asking each of
// its pixels gives, wherever the window stands (its corner off the page
// too) and whether it is shown or not.
TEST_F(CoordWindowTest, MeetsARectangleExactlyWhereItsPixelsLieUnderTheWindow) {
  struct Rect {
    int16_t x1, y1, x2, y2;
  };
  // The rectangles touch or just miss the window's edges, some are a single pixel, and {40, 5, 30,
  // 9} has its columns reversed, so it contains no pixel and must never meet the window.
  const Rect rects[] = {{0, 0, 255, 211},   {0, 46, 255, 211},  {0, 45, 255, 45},   {0, 0, 123, 255},
                        {256 - 1, 0, 255, 0}, {123, 10, 124, 10}, {255, 45, 255, 46}, {0, 166, 255, 211},
                        {130, 20, 130, 20},   {0, 0, 0, 0},       {40, 5, 30, 9},     {200, 250, 255, 255}};
  const std::pair<int16_t, int16_t> places[] = {{124, 0}, {124, 166}, {0, 0}, {-5, 10}, {10, -3}, {200, 250}, {255, 255}};
  for (const bool shown : {true, false})
    for (const auto& [x, y] : places) {
      // Only position and flag are set and nothing is drawn, so corners off the page can be tried
      // without touching video memory.
      Panels().CoordWindow.X = x;
      Panels().CoordWindow.Y = y;
      Panels().CoordWindow.Shown = shown;
      for (const Rect& r : rects) {
        bool any = false;
        for (int py = r.y1; py <= r.y2; ++py)
          for (int px = r.x1; px <= r.x2; ++px)
            any = any || (shown && PointInRect(int16_t(px), int16_t(py), x, y, int16_t(x + CoordWidth - 1),
                                               int16_t(y + CoordHeight - 1)));
        EXPECT_EQ(CoordWindowMeets(r.x1, r.y1, r.x2, r.y2), any)
            << "window at " << x << "," << y << (shown ? "" : " hidden") << ", rectangle " << r.x1 << "," << r.y1
            << ".." << r.x2 << "," << r.y2;
      }
    }
  Panels().CoordWindow.Shown = false;
}

TEST_F(CoordWindowTest, ResetMeasureClearsStartAndDistance) {
  Panels().CoordWindow.StartX = 1;
  Panels().CoordWindow.StartY = 2;
  Panels().CoordWindow.DistX = 3;
  Panels().CoordWindow.DistY = 4;
  Panels().CoordWindow.ResetMeasure();
  // The values are all positive, so a field left uncleared makes the sum nonzero; a forgotten
  // DistX would give 3.
  EXPECT_EQ(Panels().CoordWindow.StartX + Panels().CoordWindow.StartY + Panels().CoordWindow.DistX + Panels().CoordWindow.DistY, 0);
}

}  // namespace
}  // namespace cursor_test
