// Rectangle tests, button highlight frames and the yes/no dialog.
#include <gtest/gtest.h>

#include "base/state.h"
#include "cursor_fixture.h"
#include "display/display_state.h"
#include "display/pages.h"
#include "drawing/primitives.h"
#include "panels/dialog.h"
#include "panels/panel_state.h"

namespace cursor_test {
namespace {

class ButtonsTest : public CursorFixture {
 protected:
  void SetUp() override {
    CursorFixture::SetUp();
    MakeStandInScreen();
  }
};

TEST_F(ButtonsTest, RectangleTestsAreInclusiveWithUnsignedLowerBounds) {
  struct Case {
    int px, py, x1, y1, x2, y2;
    bool inside;
  } cases[] = {
      {10, 10, 10, 10, 20, 20, true},  {20, 20, 10, 10, 20, 20, true}, {9, 15, 10, 10, 20, 20, false},
      {21, 15, 10, 10, 20, 20, false}, {15, 9, 10, 10, 20, 20, false}, {15, 21, 10, 10, 20, 20, false},
      // A negative lower bound reads as a huge unsigned one: nothing matches.
      {0, 5, -4, 0, 20, 20, false},    {5, 0, 0, -1, 20, 20, false},
      // A negative point passes an unsigned lower bound and a signed upper one.
      {-1, 5, 0, 0, 20, 20, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.px << "," << c.py << " in " << c.x1 << "," << c.y1 << "-" << c.x2 << ","
                                      << c.y2);
    // As 16-bit values, a lower bound of -4 compares as 65532, above a point at 0. A point of -1
    // compares as 65535 against lower bound 0 and as -1 against upper bound 20, so it passes both.
    EXPECT_EQ(PointInRect(static_cast<int16_t>(c.px), static_cast<int16_t>(c.py), static_cast<int16_t>(c.x1),
                          static_cast<int16_t>(c.y1), static_cast<int16_t>(c.x2), static_cast<int16_t>(c.y2)),
              c.inside);
  }
  // The upper bounds of 255 would let each of these positions through; the lower bound of -4 alone
  // rejects them.
  for (int x = 0; x < 256; ++x) {
    Panels().Mouse.X = static_cast<int16_t>(x);
    Panels().Mouse.Y = 10;
    ASSERT_FALSE(MouseInRect(-4, 0, 255, 255)) << x;
  }
  EXPECT_EQ(Min(-3, 2), -3);
  EXPECT_EQ(Min(5, 5), 5);
  EXPECT_EQ(Min(7, -8), -8);
}

TEST_F(ButtonsTest, HitOnTheBorderFramesTheButtonAndReleaseErasesIt) {
  // Button coordinates are relative to the origin given to ButtonHit: with (110, 50) this one
  // covers x 120 to 140 and y 70 to 75, edges included.
  const TButton b{10, 20, 30, 25, 1, 1};
  PlaceCursor(140, 75);  // the bottom-right corner of b at (110, 50)
  EXPECT_TRUE(ButtonHit(110, 50, b));
  EXPECT_TRUE(Panels().HighlightOn);
  EXPECT_EQ(Panels().LastContinuous, 1);
  // HighlightRect holds the button's own screen rectangle. The frame lies one pixel outside it,
  // with corners at (119, 69) and (141, 76).
  EXPECT_EQ(Panels().HighlightRect[0], 120);
  EXPECT_EQ(Panels().HighlightRect[1], 70);
  EXPECT_EQ(Panels().HighlightRect[2], 140);
  EXPECT_EQ(Panels().HighlightRect[3], 75);
  EXPECT_TRUE(Panels().Mouse.Visible);  // FrameBox shows it
  Panels().Mouse.Show(false);
  EXPECT_EQ(Pixel(2, 119, 69), HighlightColor);
  EXPECT_EQ(Pixel(2, 141, 76), HighlightColor);
  EXPECT_EQ(Pixel(2, 130, 69), HighlightColor);
  EXPECT_NE(Pixel(2, 130, 70), HighlightColor);
  EXPECT_TRUE(Display().ClipOn);

  // Held: the frame stays.
  mouse().SetButton(pc::MouseDevice::kLeft, true);
  // ButtonRelease looks at the current button state, so calling it while the left button is down
  // must change nothing.
  ButtonRelease();
  EXPECT_TRUE(Panels().HighlightOn);
  mouse().SetButton(pc::MouseDevice::kLeft, false);
  ButtonRelease();
  EXPECT_FALSE(Panels().HighlightOn);
  Panels().Mouse.Show(false);
  EXPECT_EQ(Pixel(2, 119, 69), HighlightErase);
  EXPECT_EQ(Pixel(2, 141, 76), HighlightErase);

  // One pixel past the right edge, 110 + 30 = 140, is already a miss.
  PlaceCursor(141, 75);
  EXPECT_FALSE(ButtonHit(110, 50, b));
}

TEST_F(ButtonsTest, ButtonWithoutHighlightKeepsTheOldFrameState) {
  // The fifth value asks for a highlight frame. The two buttons differ in it, so the second hit
  // takes the path that draws no frame.
  const TButton framed{0, 0, 9, 9, 1, 0};
  const TButton plain{20, 0, 29, 9, 0, 1};
  PlaceCursor(105, 105);
  ASSERT_TRUE(ButtonHit(100, 100, framed));
  PlaceCursor(125, 105);
  ASSERT_TRUE(ButtonHit(100, 100, plain));
  // The flag still stands from the first button, although its frame has been erased. The rectangle
  // has moved on to the second button, 100 + 20 = 120.
  EXPECT_TRUE(Panels().HighlightOn);
  EXPECT_EQ(Panels().HighlightRect[0], 120);
  Panels().Mouse.Show(false);
  EXPECT_EQ(Pixel(2, 99, 99), HighlightErase);   // the old frame erased
  EXPECT_NE(Pixel(2, 119, 99), HighlightColor);  // no new frame drawn
}

TEST_F(ButtonsTest, FramesBelowThePageAreDrawnOverTheStrip) {
  FillPage(3, 0x81);
  const TButton b{10, 0, 20, 5, 1, 0};
  Base().MenuState = 2;
  PlaceCursor(15, 282);
  ASSERT_TRUE(ButtonHit(0, 280, b));
  Panels().Mouse.Show(false);
  EXPECT_EQ(Pixel(3, 9, 23), HighlightColor);   // line 279
  EXPECT_EQ(Pixel(3, 21, 30), HighlightColor);  // line 286
}

// The dialog at the quit question's place with the strip hidden: origin
// (53, 80), yes at (105..126, 116..124), no at (137..158, 116..124).
constexpr int kYesX = 115, kNoX = 147, kButtonY = 120;

// The dialog calls return only once answered, so input and checks are queued first and played
// frame by frame while the dialog waits. Queue order is therefore the order of events, and a queue
// without an answering step would leave the dialog waiting.
class DialogTest : public ButtonsTest {
 protected:
  void SetUp() override {
    ButtonsTest::SetUp();
    // A picture pixel of value 0 inside the dialog's rectangle.
    SetPixel(2, 60, 90, 0);
    // Taken after the zero pixel is set, so that pixel counts as part of the picture that has to
    // come back.
    before_ = Snapshot(2);
  }
  void Press(int b) { Button(b, true); }
  void Release(int b) { Button(b, false); }
  // Mouse movement is relative, so x and y must hold the position reached by the steps queued so
  // far. Going from (20, 20) to (115, 120) queues a move by (95, 100).
  void MoveTo(int& x, int& y, int nx, int ny) {
    MoveBy(nx - x, ny - y);
    x = nx;
    y = ny;
  }
  std::vector<uint8_t> before_;
};

TEST_F(DialogTest, DrawsItsPiecesAndTheTwoLines) {
  PlaceCursor(kNoX, kButtonY);
  Press(pc::MouseDevice::kLeft);
  // Queued between press and release, so it runs while the dialog is still open.
  Frame([&](pc::Machine&) {
    // While the dialog waits: its picture, icon and text are on page 2.
    EXPECT_EQ(Pixel(2, 52, 80), Pixel(0, 104, 207));
    // The opposite corner of the same copy: 203 - 52 = 255 - 104 = 151 across and 128 - 80 = 255 -
    // 207 = 48 down.
    EXPECT_EQ(Pixel(2, 203, 128), Pixel(0, 255, 255));
    EXPECT_EQ(Pixel(2, 56, 88), Pixel(0, 128, 180));  // icon of flags 1
    // The button pictures start one pixel left of and above the area that answers, here (104, 115)
    // against (105, 116).
    EXPECT_EQ(Pixel(2, 104, 115), Pixel(0, 184, 180));
    EXPECT_EQ(Pixel(2, 136, 115), Pixel(0, 184, 190));
    EXPECT_TRUE(GlyphAt('Q', 88, 90));
    // Characters are 4 pixels apart, so the question mark, at index 12 of the second line, is at
    // 88 + 48 = 136. The second line is 10 below the first.
    EXPECT_TRUE(GlyphAt('?', 88 + 4 * 12, 100));
  });
  Release(pc::MouseDevice::kLeft);
  EXPECT_FALSE(AskYesNo(1, "QUIT", "ARE YOU SURE?"));
}

TEST_F(DialogTest, OtherIconWithFlagBitOne) {
  PlaceCursor(kNoX, kButtonY);
  Press(pc::MouseDevice::kLeft);
  Frame([&](pc::Machine&) { EXPECT_EQ(Pixel(2, 56, 88), Pixel(0, 104, 180)); });
  Release(pc::MouseDevice::kLeft);
  EXPECT_FALSE(AskYesNo(2, "X", "Y"));
}

TEST_F(DialogTest, AnsweredByWhereTheButtonIsReleased) {
  struct Step {
    int x, y;
    int button;  // -1: move only
    bool down;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    bool answer;
  };
  // Only the place of the release decides. A release outside both buttons leaves the dialog open,
  // which is why some cases need a second click. In the last case x 104 is one pixel short of yes,
  // while (158, 124) is the corner pixel of no.
  const Case cases[] = {
      {"press on yes, released outside, then no",
       {{kYesX, kButtonY, 0, true}, {60, 90, 0, false}, {kNoX, kButtonY, 0, true}, {kNoX, kButtonY, 0, false}},
       false},
      {"press outside, released on no", {{60, 90, 0, true}, {kNoX, kButtonY, 0, false}}, false},
      {"press on no, released on yes", {{kNoX, kButtonY, 0, true}, {kYesX, kButtonY, 0, false}}, true},
      {"right click on yes", {{kYesX, kButtonY, 1, true}, {kYesX, kButtonY, 1, false}}, true},
      {"yes on its corner pixel", {{105, 116, 0, true}, {126, 124, 0, false}}, true},
      {"just outside yes, then no",
       {{104, 120, 0, true}, {104, 120, 0, false}, {158, 124, 1, true}, {158, 124, 1, false}},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Steps left over from a failed case would otherwise be played into this one.
    host_.frames.clear();
    int x = 20, y = 20;
    PlaceCursor(20, 20);
    for (const auto& s : c.steps) {
      MoveTo(x, y, s.x, s.y);
      // The idle frames here and after the button change let the dialog see the new position
      // before the button changes, and the change before the next move.
      Idle(1);
      Button(s.button, s.down);
      Idle(1);
    }
    EXPECT_EQ(AskYesNo(1, "LEAVING ALREADY?", "ARE YOU SURE?"), c.answer);
    // An answer given too early leaves steps in the queue. If the first case ended on its outside
    // release, the click on no would remain, even though the answer might still be false.
    EXPECT_TRUE(host_.frames.empty()) << "the dialog ended before all steps were played";
    EXPECT_FALSE(Panels().HighlightOn);
    EXPECT_TRUE(Panels().Mouse.Visible);
    EXPECT_TRUE(Display().ClipOn);
    // Everything under the dialog is back, except under the cursor itself.
    Panels().Mouse.Show(false);
    EXPECT_TRUE(Changed(2, before_).empty());
  }
}

// The message dialog: the warning icon, the two lines and one button, OK
// at (121..142, 116..124); it ends on a release on OK or on Enter, Escape
// or the space bar, which it uses up, and leaves nothing behind.
TEST_F(DialogTest, TheMessageEndsOnOkOrItsKeysAndLeavesNothingBehind) {
  constexpr int kOkX = 131;
  struct Step {
    int x, y;
    int button;    // -1: a key
    bool down;
    uint16_t key;  // BIOS code
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"left click on OK", {{kOkX, kButtonY, 0, true, 0}, {kOkX, kButtonY, 0, false, 0}}},
      {"right click on OK", {{kOkX, kButtonY, 1, true, 0}, {kOkX, kButtonY, 1, false, 0}}},
      {"press on OK released outside, a key of no meaning, then Enter",
       {{kOkX, kButtonY, 0, true, 0}, {60, 90, 0, false, 0}, {60, 90, -1, true, 0x1E61}, {60, 90, -1, true, 0x1C0D}}},
      {"press outside released on OK", {{60, 90, 0, true, 0}, {kOkX, kButtonY, 0, false, 0}}},
      {"Escape", {{20, 20, -1, true, 0x011B}}},
      {"the space bar", {{20, 20, -1, true, 0x3920}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host_.frames.clear();
    int x = 20, y = 20;
    PlaceCursor(20, 20);
    bool drawn = false;
    // Queued ahead of the steps, so it looks at the message before anything can close it. If it
    // never runs, drawn stays false and the test fails.
    Frame([&](pc::Machine&) {
      // At (104, 115), where the question has its yes button, the plain dialog picture must show:
      // 104 + 52 = 156 and 207 + 35 = 242 on page 0.
      drawn = Pixel(2, 56, 88) == Pixel(0, 104, 180) && Pixel(2, 120, 115) == Pixel(0, 152, 180) &&
              Pixel(2, 104, 115) == Pixel(0, 156, 242) && GlyphAt('C', 88, 90) && GlyphAt('D', 88, 100);
    });
    for (const auto& s : c.steps) {
      MoveTo(x, y, s.x, s.y);
      Idle(1);
      if (s.button < 0) {
        const uint16_t key = s.key;
        Frame([key](pc::Machine& m) { m.keyboard.Push(key); });
        // An idle frame queued after a closing key would never be played and would fail the check
        // for an empty queue.
        continue;  // taken in the frame it comes
      }
      Button(s.button, s.down);
      Idle(1);
    }
    ShowMessage("CANNOT LOAD X.GE5", "DAMAGED");
    EXPECT_TRUE(drawn);
    EXPECT_TRUE(host_.frames.empty()) << "the message ended before all steps were played";
    // Holds for the mouse cases too: no key is left pending for whoever reads LastKey next.
    EXPECT_EQ(Base().LastKey, 0xFFFF);
    EXPECT_FALSE(Panels().HighlightOn);
    EXPECT_TRUE(Panels().Mouse.Visible);
    Panels().Mouse.Show(false);
    EXPECT_TRUE(Changed(2, before_).empty());
    Panels().Mouse.Show(true);
  }
}

TEST_F(DialogTest, FollowsTheFirstVisibleLineOfTheMenuState) {
  Base().MenuState = 2;  // origin line 44 + 80 = 124
  PlaceCursor(kYesX, 164);
  Press(pc::MouseDevice::kLeft);
  Frame([&](pc::Machine&) { EXPECT_EQ(Pixel(2, 52, 124), Pixel(0, 104, 207)); });
  Release(pc::MouseDevice::kLeft);
  EXPECT_TRUE(AskYesNo(1, "A", "B"));
  Panels().Mouse.Show(false);
  EXPECT_TRUE(Changed(2, before_).empty());
}

}  // namespace
}  // namespace cursor_test
