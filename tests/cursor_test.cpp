// The mouse cursor: motion, buttons, clamping, grid, drawing over a saved
// background, and the clip switch.
#include <gtest/gtest.h>

#include "base/state.h"
#include "cursor_fixture.h"
#include "display/display_state.h"
#include "display/pages.h"
#include "panels/panel_state.h"

namespace cursor_test {
namespace {

class CursorTest : public CursorFixture {
 protected:
  void SetUp() override {
    CursorFixture::SetUp();
    PatternPage(2);
    PatternPage(3, 0x80);  // other values than page 2's
    MakeCursorShape();
  }
  // Motion added now is read by the next poll.
  void Motion(int dx, int dy) { mouse().AddMotion(dx, dy); }
};

TEST_F(CursorTest, InitStartsHiddenInTheMiddleWithRoomForNineByNine) {
  EXPECT_EQ(Panels().Mouse.X, 128);
  EXPECT_EQ(Panels().Mouse.Y, 128);
  EXPECT_EQ(Panels().Mouse.RawX, 128);
  EXPECT_EQ(Panels().Mouse.RawY, 128);
  EXPECT_FALSE(Panels().Mouse.Visible);
  EXPECT_EQ(Panels().Mouse.Under.Size, 85u);
  EXPECT_EQ(Panels().Mouse.Under.Pointer->Width, 9);
  EXPECT_EQ(Panels().Mouse.Under.Pointer->Height, 9);
}

TEST_F(CursorTest, PollWithoutChangeDrawsNothing) {
  Panels().Mouse.Show(true);
  const auto before = Snapshot(2);
  Panels().Mouse.Poll();
  EXPECT_FALSE(Panels().Mouse.Moved);
  EXPECT_FALSE(Panels().Mouse.ButtonsChanged);
  EXPECT_TRUE(Changed(2, before).empty());
}

// Regression: a hidden cursor must stay off the page however it moves, or
// the tools that hide it while they draw would find it in their picture.
TEST_F(CursorTest, HiddenCursorMovesWithoutDrawing) {
  const auto before = Snapshot(2);
  Motion(-30, 12);
  Panels().Mouse.Poll();
  mouse().SetButton(pc::MouseDevice::kLeft, true);
  Panels().Mouse.Poll();
  EXPECT_TRUE(Panels().Mouse.Moved);
  EXPECT_EQ(Panels().Mouse.X, 98);
  EXPECT_FALSE(Panels().Mouse.Visible);
  EXPECT_TRUE(Changed(2, before).empty());
}

TEST_F(CursorTest, ButtonChangeCountsAsMotionForExactlyOnePoll) {
  mouse().SetButton(pc::MouseDevice::kLeft, true);
  Panels().Mouse.Poll();
  EXPECT_TRUE(Panels().Mouse.Moved);
  EXPECT_TRUE(Panels().Mouse.ButtonsChanged);
  EXPECT_TRUE(Panels().Mouse.LeftButton);
  EXPECT_FALSE(Panels().Mouse.RightButton);
  Panels().Mouse.Poll();
  EXPECT_FALSE(Panels().Mouse.Moved);
  EXPECT_FALSE(Panels().Mouse.ButtonsChanged);
  EXPECT_TRUE(Panels().Mouse.LeftButton);
  // A middle button changes the word but neither button field.
  mouse().SetButton(pc::MouseDevice::kMiddle, true);
  Panels().Mouse.Poll();
  EXPECT_TRUE(Panels().Mouse.ButtonsChanged);
  EXPECT_TRUE(Panels().Mouse.LeftButton);
  EXPECT_FALSE(Panels().Mouse.RightButton);
  EXPECT_EQ(Panels().Mouse.LastButtons, 5);
}

TEST_F(CursorTest, GridSnapsThePositionAndKeepsTheRawValue) {
  Panels().GridX = 3;
  PlaceCursor(13, 100);
  // One mickey away and back keeps RawX at 13 after a poll.
  Motion(1, 0);
  Panels().Mouse.Poll();
  Motion(-1, 0);
  Panels().Mouse.Poll();
  EXPECT_EQ(Panels().Mouse.RawX, 13);
  EXPECT_EQ(Panels().Mouse.X, 12);
  Motion(2, 0);
  Panels().Mouse.Poll();
  EXPECT_EQ(Panels().Mouse.RawX, 15);
  EXPECT_EQ(Panels().Mouse.X, 12);
  Motion(1, 0);
  Panels().Mouse.Poll();
  EXPECT_EQ(Panels().Mouse.X, 16);
  EXPECT_EQ(Panels().Mouse.Y, 100);  // GridY 0: every line
}

TEST_F(CursorTest, NoSnappingWhileTheStripIsShown) {
  Panels().GridX = Panels().GridY = 7;
  Base().MenuState = 1;
  PlaceCursor(13, 101);
  Motion(1, 1);
  Panels().Mouse.Poll();
  EXPECT_EQ(Panels().Mouse.X, 14);
  EXPECT_EQ(Panels().Mouse.Y, 102);
}

struct ClampCase {
  int16_t menu_state;
  int dx, dy;
  int16_t x, y;
};

TEST_F(CursorTest, PositionIsClampedToTheVisibleLinesOfEachMenuState) {
  const ClampCase cases[] = {
      {0, -1000, -1000, 0, 0},  {0, 1000, 1000, 255, 255}, {1, -1000, -1000, 0, 16},
      {1, 1000, 1000, 255, 271}, {2, -1000, -1000, 0, 44},  {2, 1000, 1000, 255, 299},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "state " << c.menu_state << " motion " << c.dx << "," << c.dy);
    Base().MenuState = c.menu_state;
    PlaceCursor(128, 128);
    Motion(c.dx, c.dy);
    Panels().Mouse.Poll();
    EXPECT_EQ(Panels().Mouse.X, c.x);
    EXPECT_EQ(Panels().Mouse.Y, c.y);
  }
}

TEST_F(CursorTest, LeavingTheStripPullsTheRawLineBackOnThePage) {
  Base().MenuState = 1;
  Motion(0, 1000);
  Panels().Mouse.Poll();
  EXPECT_EQ(Panels().Mouse.RawY, 271);
  Base().MenuState = 0;
  Panels().Mouse.Poll();
  EXPECT_EQ(Panels().Mouse.RawY, 255);
  EXPECT_EQ(Panels().Mouse.Y, 255);
}

TEST_F(CursorTest, MotionBeyondTheEdgeIsLost) {
  PlaceCursor(250, 10);
  Motion(55, 0);
  Panels().Mouse.Poll();
  EXPECT_EQ(Panels().Mouse.X, 255);
  Motion(-1, 0);
  Panels().Mouse.Poll();
  EXPECT_EQ(Panels().Mouse.X, 254);
}

// Regression: a count that would overflow 16 bits when added must not wrap
// the cursor round to the opposite edge.
TEST_F(CursorTest, HugeMotionGoesToTheEdgeItMovesTowards) {
  PlaceCursor(250, 200);
  Motion(32767, 32767);
  Panels().Mouse.Poll();
  EXPECT_EQ(Panels().Mouse.X, 255);
  EXPECT_EQ(Panels().Mouse.Y, 255);
}

TEST_F(CursorTest, ShowDrawsThePictureOverTheBackgroundAndHideRestoresIt) {
  const auto before = Snapshot(2);
  PlaceCursor(40, 50);
  Panels().Mouse.Show(true);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const uint8_t s = ShapeAt(x, y);
      EXPECT_EQ(Pixel(2, 40 + x, 50 + y), s ? s : before[(50 + y) * 256 + 40 + x]) << x << "," << y;
    }
  EXPECT_EQ(Changed(2, before).size(), 56u);
  EXPECT_EQ(Panels().Mouse.UnderX, 40);
  EXPECT_EQ(Panels().Mouse.UnderY, 50);
  // Twice: drawn once, so one hide brings the picture back.
  Panels().Mouse.Show(true);
  Panels().Mouse.Show(false);
  EXPECT_TRUE(Changed(2, before).empty());
  Panels().Mouse.Show(false);
  EXPECT_TRUE(Changed(2, before).empty());
  EXPECT_TRUE(Display().ClipOn);
  EXPECT_EQ(Display().PageLines, 256);
}

TEST_F(CursorTest, MovingRestoresTheOldPlaceAndDrawsAtTheNew) {
  const auto before = Snapshot(2);
  PlaceCursor(40, 50);
  Panels().Mouse.Show(true);
  Motion(20, 3);
  Panels().Mouse.Poll();
  EXPECT_EQ(Panels().Mouse.X, 60);
  EXPECT_EQ(Panels().Mouse.Y, 53);
  const auto changed = Changed(2, before);
  EXPECT_EQ(changed.size(), 56u);
  for (const auto& p : changed) {
    EXPECT_GE(p.first, 60);
    EXPECT_GE(p.second, 53);
  }
  Panels().Mouse.Show(false);
  EXPECT_TRUE(Changed(2, before).empty());
}

// Regression: a loaded PCX picture may hold pixel value 0; moving or hiding
// the cursor must put those pixels back, not leave the cursor's colours.
TEST_F(CursorTest, ZeroPixelsUnderTheCursorComeBack) {
  for (int y = 50; y < 58; ++y)
    for (int x = 40; x < 48; ++x) SetPixel(2, x, y, 0);
  const auto before = Snapshot(2);
  PlaceCursor(40, 50);
  Panels().Mouse.Show(true);
  ASSERT_FALSE(Changed(2, before).empty());
  Motion(20, 0);
  Panels().Mouse.Poll();
  for (int y = 50; y < 58; ++y)
    for (int x = 40; x < 48; ++x) EXPECT_EQ(Pixel(2, x, y), 0) << x << "," << y;
  Panels().Mouse.Show(false);
  EXPECT_TRUE(Changed(2, before).empty());
}

TEST_F(CursorTest, NearTheRightEdgeTheBackgroundIsNarrow) {
  const auto before = Snapshot(2);
  PlaceCursor(252, 20);
  Panels().Mouse.Show(true);
  EXPECT_EQ(Panels().Mouse.Under.Pointer->Width, 4);
  EXPECT_EQ(Panels().Mouse.Under.Pointer->Height, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 4; ++x) {
      const uint8_t s = ShapeAt(x, y);
      EXPECT_EQ(Pixel(2, 252 + x, 20 + y), s ? s : before[(20 + y) * 256 + 252 + x]);
    }
  // Nothing wraps onto the next line's left columns.
  for (int y = 20; y < 29; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(Pixel(2, x, y), before[y * 256 + x]);
  Panels().Mouse.Show(false);
  EXPECT_TRUE(Changed(2, before).empty());
}

TEST_F(CursorTest, OverTheStripTheCursorIsDrawnBelowThePage) {
  const auto before2 = Snapshot(2);
  const auto before3 = Snapshot(3);
  Base().MenuState = 2;
  PlaceCursor(100, 296);
  Panels().Mouse.Show(true);
  // Lines 296..303 of page 2 are lines 40..47 of page 3.
  EXPECT_EQ(Pixel(3, 101, 40), ShapeAt(1, 0));
  EXPECT_EQ(Pixel(3, 100, 47), ShapeAt(0, 7));
  EXPECT_TRUE(Changed(2, before2).empty());
  EXPECT_EQ(Display().PageLines, 256);
  Panels().Mouse.Show(false);
  EXPECT_TRUE(Changed(3, before3).empty());
}

TEST_F(CursorTest, ShowWithTheClipLiftedTurnsItBackOn) {
  ClipToPicture(false);
  Panels().Mouse.Show(true);
  EXPECT_TRUE(Display().ClipOn);
  EXPECT_EQ(Display().PageLines, 256);
  // Hiding leaves the clip as it found it.
  ClipToPicture(false);
  Panels().Mouse.Show(false);
  EXPECT_FALSE(Display().ClipOn);
  EXPECT_EQ(Display().PageLines, 324);
  ClipToPicture(true);
}

TEST_F(CursorTest, ClipLiftedTwiceKeepsTheFirstSavedHeight) {
  ClipToPicture(false);
  EXPECT_EQ(Display().PageLines, 324);
  ClipToPicture(false);
  EXPECT_EQ(Display().PageLines, 324);
  ClipToPicture(true);
  EXPECT_EQ(Display().PageLines, 256);
  EXPECT_TRUE(Display().ClipOn);
}

TEST_F(CursorTest, WaitsPollAtLeastOnceAndEndOnTheirCondition) {
  const uint64_t r0 = host_.retraces;
  Panels().Mouse.WaitRelease();
  EXPECT_EQ(host_.retraces - r0, 1u);

  // WaitAnyButton: the right button pressed in the third frame.
  Idle(2);
  Button(pc::MouseDevice::kRight, true);
  Panels().Mouse.WaitPress();
  EXPECT_TRUE(Panels().Mouse.RightButton);
  Button(pc::MouseDevice::kRight, false);
  Panels().Mouse.WaitRelease();
  EXPECT_FALSE(Panels().Mouse.RightButton);

  // WaitEvent ends on motion.
  MoveBy(3, 0);
  Panels().Mouse.WaitMoveOrPress();
  EXPECT_TRUE(Panels().Mouse.Moved);
  EXPECT_EQ(Panels().Mouse.X, 131);

  // WaitClickOrKey ends on a key, which is consumed into LastKey.
  Frame([](pc::Machine& m) { m.keyboard.Push(0x1E41); });
  Panels().Mouse.WaitPressOrKey();
  EXPECT_EQ(Base().LastKey, 'A');
}

}  // namespace
}  // namespace cursor_test
