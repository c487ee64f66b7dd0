// The rotate tool and its arrow panel: cyclic shifts by click and while an
// arrow is held, one-wide and one-high blocks, a block under the panel, the
// whole page, and the panel off the picture when it closes.
#include <gtest/gtest.h>

#include "base/state.h"
#include "block_fixture.h"
#include "display/artwork.h"
#include "panels/panel_state.h"
#include "tools/block_rotate.h"
#include "tools/tool_state.h"

namespace blocktest {
namespace {

enum Arrow { Up, Left, Down, Right };

class RotateTest : public BlockTest {
 protected:
  void SetUp() override {
    BlockTest::SetUp();
    // The panel's picture in the artwork (page 0 line 255, page 1 from line
    // 0 on): interface colours, none of them 0.
    const ArtRect& a = ArtRotatePanel;
    for (int y = a.Y1; y <= a.Y2; ++y)
      for (int x = a.X1; x <= a.X2; ++x)
        testpc::SetPagePixel(machine_->vga, y / 256, x, y % 256, Art(x - a.X1, y - a.Y1));
  }
  static uint8_t Art(int x, int y) { return static_cast<uint8_t>(1 + (x + 3 * y) % 60); }

  // n clicks on an arrow of the panel, one rotation each.
  void ClickArrow(Arrow a, int n) {
    const TButton* b[] = {&RotateButtons.ArrowUp, &RotateButtons.ArrowLeft, &RotateButtons.ArrowDown,
                          &RotateButtons.ArrowRight};
    host_.MoveTo(RotatePanelX + (b[a]->X1 + b[a]->X2) / 2, RotatePanelY + (b[a]->Y1 + b[a]->Y2) / 2);
    host_.Idle();
    for (int i = 0; i < n; ++i) {
      host_.Left(true);
      host_.Left(false);
    }
    host_.Idle();
  }
  void Close() {
    host_.MoveTo(60, 150);
    host_.Right(true);
  }
  // The picture with the rectangle's content shifted round by (dx, dy).
  Page Shifted(int x1, int y1, int x2, int y2, int dx, int dy) {
    Page p = before_;
    const int w = x2 - x1 + 1, h = y2 - y1 + 1;
    for (int x = x1; x <= x2; ++x)
      for (int y = y1; y <= y2; ++y)
        At(p, x, y) = At(before_, x1 + ((x - x1 - dx) % w + w) % w, y1 + ((y - y1 - dy) % h + h) % h);
    return p;
  }
  void ExpectClosed() {
    ExpectTidyReturn();
    EXPECT_TRUE(Panels().Mouse.RightButton);  // left for the main loop: it opens the strip
    EXPECT_FALSE(Panels().HighlightOn);
    EXPECT_EQ(Tools().RotatePanel.ArrowArt.Pointer, nullptr);
    EXPECT_EQ(Tools().RotatePanel.ArrowUnder.Pointer, nullptr);
    EXPECT_EQ(Tools().RotatePanel.BlockBody.Pointer, nullptr);
    EXPECT_EQ(Tools().RotatePanel.BlockEdge.Pointer, nullptr);
  }
};

struct RotateCase {
  const char* name;
  int rect[4];
  Arrow arrow;
  int clicks;
  int dx, dy;  // the shift the clicks make
};

void PrintTo(const RotateCase& c, std::ostream* os) { *os << c.name; }

class RotateClicks : public RotateTest, public ::testing::WithParamInterface<RotateCase> {};

TEST_P(RotateClicks, ShiftRoundByOnePixelAClick) {
  const RotateCase& c = GetParam();
  Select(c.rect[0], c.rect[1], c.rect[2], c.rect[3]);
  ClickArrow(c.arrow, c.clicks);
  Close();
  ASSERT_TRUE(Run(DrawRotatePart));
  ExpectClosed();
  ExpectPicture(Shifted(c.rect[0], c.rect[1], c.rect[2], c.rect[3], c.dx, c.dy));
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, RotateClicks,
    ::testing::Values(
        RotateCase{"LeftOnce", {40, 50, 43, 60}, Left, 1, -1, 0},
        RotateCase{"FourLeftsRestoreFourColumns", {40, 50, 43, 60}, Left, 4, 0, 0},
        RotateCase{"RightTwice", {40, 50, 49, 52}, Right, 2, 2, 0},
        RotateCase{"UpOnce", {40, 50, 49, 54}, Up, 1, 0, -1},
        RotateCase{"FiveUpsRestoreFiveLines", {40, 50, 49, 54}, Up, 5, 0, 0},
        RotateCase{"FiveDownsRestoreFiveLines", {40, 50, 49, 54}, Down, 5, 0, 0},
        RotateCase{"DownOnce", {40, 50, 49, 54}, Down, 1, 0, 1},
        // One column wide: left and right leave it, up and down shift it.
        RotateCase{"OneWideLeft", {40, 50, 40, 60}, Left, 1, 0, 0},
        RotateCase{"OneWideRight", {40, 50, 40, 60}, Right, 1, 0, 0},
        RotateCase{"OneWideDown", {40, 50, 40, 60}, Down, 1, 0, 1},
        // One line high: up and down leave it, left and right shift it.
        RotateCase{"OneHighUp", {40, 50, 49, 50}, Up, 1, 0, 0},
        RotateCase{"OneHighDown", {40, 50, 49, 50}, Down, 1, 0, 0},
        RotateCase{"OneHighRight", {40, 50, 49, 50}, Right, 1, 1, 0},
        RotateCase{"OnePixel", {40, 50, 40, 50}, Left, 1, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RotateTest, RightGivesFourOneTwoThree) {
  Panels().Mouse.Show(false);
  for (int i = 0; i < 4; ++i) PutPixel(int16_t(40 + i), 50, uint8_t(kBase + 1 + i));
  Panels().Mouse.Show(true);
  Select(40, 50, 43, 50);
  ClickArrow(Right, 1);
  Close();
  ASSERT_TRUE(Run(DrawRotatePart));
  Panels().Mouse.Show(false);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(GetPixel(uint8_t(40 + i), 50), kBase + 1 + (i + 3) % 4) << i;
}

TEST_F(RotateTest, HeldArrowRotatesOncePerFrame) {
  Select(40, 50, 49, 60);
  host_.MoveTo(RotatePanelX + 10, RotatePanelY + 20);  // the left arrow
  host_.Idle();
  host_.Left(true);
  host_.Idle(4);
  host_.Left(false);
  host_.Idle();
  Close();
  ASSERT_TRUE(Run(DrawRotatePart));
  ExpectClosed();
  ExpectPicture(Shifted(40, 50, 49, 60, -5, 0));
}

TEST_F(RotateTest, BlockUnderThePanelRotatesThePictureNotThePanel) {
  // The rectangle covers the panel's left columns; while the panel is open
  // the screen shows it whole over the rotated picture.
  Select(100, 200, 119, 239);
  ClickArrow(Left, 1);
  Page shown(256 * 256);
  host_.steps.push_back([&](pc::Machine& m) {
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) shown[y * 256 + x] = testpc::PagePixel(m.vga, 2, x, y);
  });
  Close();
  ASSERT_TRUE(Run(DrawRotatePart));
  ExpectClosed();
  // The panel's title rows, above every button frame, as the artwork has them.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < RotatePanelWidth; ++x)
      ASSERT_EQ(shown[(RotatePanelY + y) * 256 + RotatePanelX + x], Art(x, y)) << x << "," << y;
  // Left of the panel the rotated picture shows.
  const Page want = Shifted(100, 200, 119, 239, -1, 0);
  for (int y = 200; y <= 239; ++y)
    for (int x = 100; x < RotatePanelX; ++x) ASSERT_EQ(shown[y * 256 + x], At(const_cast<Page&>(want), x, y));
  ExpectPicture(want);
}

TEST_F(RotateTest, WholePageIsShrunkAndLoggedBeforeThePanelOpens) {
  OpenTheLog();
  Select(0, 0, 255, 255);
  ClickArrow(Down, 1);
  Close();
  ASSERT_TRUE(Run(DrawRotatePart));
  ExpectClosed();
  EXPECT_EQ(Base().NonFatalErrors, 1);
  EXPECT_EQ(LogText(),
            "- DRAWROTATEPART      : Rotating block\r\n"
            "- ERROR               : requested memorychunk to large\r\n");
  // Lines 0..254 shifted down round; line 255 is not part of it.
  ExpectPicture(Shifted(0, 0, 255, 254, 0, 1));
}

TEST_F(RotateTest, RightClickWhileAnArrowIsHeldLeavesNoHighlightBehind) {
  Select(40, 50, 49, 60);
  host_.MoveTo(RotatePanelX + 10, RotatePanelY + 20);  // the left arrow
  host_.Idle();
  host_.Left(true);
  host_.Idle();
  host_.Right(true);
  host_.Idle();
  ASSERT_TRUE(Run(DrawRotatePart));
  ExpectClosed();
  // The panel's place holds the picture again.
  const Page got = PictureNow();
  for (int y = RotatePanelY; y < RotatePanelY + RotatePanelHeight; ++y)
    for (int x = RotatePanelX; x < RotatePanelX + RotatePanelWidth; ++x)
      ASSERT_EQ(got[y * 256 + x], At(before_, x, y)) << x << "," << y;
}

TEST_F(RotateTest, CancelledSelectionOpensNoPanel) {
  StartAt(40, 50);
  host_.Left(false);
  host_.MoveTo(60, 70);
  RightClickHere();
  ASSERT_TRUE(Run(DrawRotatePart));
  ExpectTidyReturn();
  EXPECT_EQ(Tools().RotatePanel.ArrowArt.Pointer, nullptr);
  ExpectPicture(before_);
}

}  // namespace
}  // namespace blocktest
