// Fixture of the block tool tests: the drawing tool fixture with a picture
// in which neighbouring pixels differ (every one a picture colour other
// than 0, so that a copy, a restore or a shift that goes wrong shows), the
// log in a directory of the test's own, and the mouse gestures the
// block tools take: a rubber-box selection, clicks and drags.
#pragma once
#include <cstdint>

#include "base/state.h"
#include "display/blocks.h"
#include "display/display_state.h"
#include "display/pages.h"
#include "panels/panel_state.h"
#include "tool_fixture.h"

namespace blocktest {

using tooltest::kBase;
using tooltest::Page;

// Colours 1..15 of bank 0, different for every neighbour in a row and in a
// column.
inline uint8_t Pattern(int x, int y) { return static_cast<uint8_t>(kBase + 1 + (x * 7 + y * 3) % 15); }

inline uint8_t& At(Page& p, int x, int y) { return p[y * 256 + x]; }

class BlockTest : public tooltest::LoggedToolTest {
 protected:
  void SetUp() override {
    LoggedToolTest::SetUp();
    Base().NonFatalErrors = 0;
    Panels().TransparentCopy = true;
    Page p(256 * 256);
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) At(p, x, y) = Pattern(x, y);
    tooltest::WritePage(p);
    before_ = PictureNow();
    Panels().Mouse.Show(true);
  }
  // The tool starts with the left button down at (x1, y1); the rubber box
  // is taken to (x2, y2) and accepted there.
  void Select(int x1, int y1, int x2, int y2) {
    StartAt(x1, y1);
    host_.Left(false);
    host_.MoveTo(x2, y2);
    host_.Idle();
    host_.Left(true);
    host_.Left(false);
    host_.Idle();
  }
  // A move to (x, y), then a press and a release of a button there; the
  // idle frames let a jump of the coordinates window take its retrace.
  void ClickAt(int x, int y, bool right = false) {
    host_.MoveTo(x, y);
    host_.Idle(2);
    host_.Button(right ? pc::MouseDevice::kRight : pc::MouseDevice::kLeft, true);
    host_.Idle();
    host_.Button(right ? pc::MouseDevice::kRight : pc::MouseDevice::kLeft, false);
    host_.Idle(2);
  }
  // The right button pressed and released where the cursor is, then a
  // frame: the click that ends a block tool.
  void RightClickHere() {
    host_.Right(true);
    host_.Right(false);
    host_.Idle();
  }
  // Between two uses of a tool in one test: steps left over dropped, both
  // buttons up.
  void Settle() {
    host_.steps.clear();
    machine_->mouse.SetButton(pc::MouseDevice::kLeft, false);
    machine_->mouse.SetButton(pc::MouseDevice::kRight, false);
  }
  void ExpectPicture(const Page& want) {
    const Page got = PictureNow();
    EXPECT_EQ(got, want) << tooltest::Diff(want, got);
  }
  // What a tool must leave behind on every path.
  void ExpectTidyReturn() {
    EXPECT_EQ(Display().WorkPage, 2);
    EXPECT_TRUE(Panels().Mouse.Visible);
    EXPECT_EQ(Display().PageLines, 256);
  }

  Page before_;
};

}  // namespace blocktest
