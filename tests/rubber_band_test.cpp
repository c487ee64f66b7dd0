#include <gtest/gtest.h>

#include <array>

#include "base/state.h"
#include "panels/panel_state.h"
#include "tool_fixture.h"
#include "tools/rubber_band.h"

namespace {

using tooltest::kBase;
using tooltest::Page;

// The pixel under the cursor's top-left corner: the cursor stands on the
// current end of the preview and keeps what it covers in its saved block.
uint8_t UnderCursor() { return Panels().Mouse.Under.Pointer->Pixels()[0]; }

// What one of the three operations handed back, its four values in order.
struct Placed {
  bool accepted = false;
  std::array<int, 4> v = {-1, -1, -1, -1};
};

// op: 0 line, 1 box, 2 ellipse.
Placed Place(int op) {
  if (op == 2) {
    const BandEllipse e = RubberEllipse();
    return {e.Accepted, {e.CX, e.CY, e.RX, e.RY}};
  }
  const BandRect r = op == 0 ? RubberLine() : RubberBox();
  return {r.Accepted, {r.X1, r.Y1, r.X2, r.Y2}};
}

class RubberBandTest : public tooltest::ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    // Something to draw over, so that a preview left behind shows.
    for (int y = 40; y < 120; y += 3) FillSpan(10, uint8_t(y), 200, kBase + 5);
    before_ = PictureNow();
  }
  void ExpectMeasureReset() {
    EXPECT_EQ(Panels().CoordWindow.StartX, 0);
    EXPECT_EQ(Panels().CoordWindow.StartY, 0);
    EXPECT_EQ(Panels().CoordWindow.DistX, 0);
    EXPECT_EQ(Panels().CoordWindow.DistY, 0);
  }
  void ExpectPageAsBefore() {
    const Page now = PictureNow();
    EXPECT_EQ(now, before_) << tooltest::Diff(before_, now);
  }
  Page before_;
};

// The second press at (60, 70); the mouse then moves to (90, 100) before
// the release. Which end point each operation takes:
struct MovedReleaseCase {
  const char* name;
  int op;  // 0 line, 1 box, 2 ellipse
  int start_x, start_y;
  int want[4];
};

void PrintTo(const MovedReleaseCase& c, std::ostream* os) { *os << c.name; }

class MovedRelease : public RubberBandTest, public ::testing::WithParamInterface<MovedReleaseCase> {};

TEST_P(MovedRelease, EndValues) {
  const MovedReleaseCase& c = GetParam();
  StartAt(c.start_x, c.start_y);
  host_.Left(false);
  host_.Idle();
  host_.MoveTo(50, 60);
  host_.MoveTo(60, 70);
  host_.Idle();
  host_.Left(true);
  host_.MoveTo(75, 85);
  host_.MoveTo(90, 100);
  host_.Left(false);
  host_.Idle(3);
  Placed got;
  ASSERT_TRUE(Run([&] { got = Place(c.op); }));
  EXPECT_TRUE(got.accepted);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(got.v[i], c.want[i]) << "value " << i;
  ExpectMeasureReset();
  ExpectPageAsBefore();
}

INSTANTIATE_TEST_SUITE_P(
    Ops, MovedRelease,
    ::testing::Values(
        // The line keeps the point previewed when the button went down.
        MovedReleaseCase{"Line", 0, 40, 50, {40, 50, 60, 70}},
        // The box takes the corner where the buttons are up, ordered.
        MovedReleaseCase{"Box", 1, 40, 50, {40, 50, 90, 100}},
        MovedReleaseCase{"BoxOrdered", 1, 120, 110, {90, 100, 120, 110}},
        // The ellipse takes its radii from the release point.
        MovedReleaseCase{"Ellipse", 2, 40, 50, {40, 50, 50, 50}},
        MovedReleaseCase{"EllipseLeftAbove", 2, 100, 130, {100, 130, 10, 30}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RubberBandTest, RightClickCancelsWithValuesFilledAndPageAsBefore) {
  for (int op = 0; op < 3; ++op) {
    SCOPED_TRACE(op);
    StartAt(30, 40);
    host_.Left(false);
    host_.MoveTo(50, 45);
    host_.Idle();
    host_.Right(true);
    host_.Idle();
    host_.Right(false);
    host_.Idle(3);
    Placed got;
    got.accepted = true;
    ASSERT_TRUE(Run([&] { got = Place(op); }));
    EXPECT_FALSE(got.accepted);
    const std::array<int, 4>& v = got.v;
    EXPECT_EQ(v[0], 30);
    EXPECT_EQ(v[1], 40);
    if (op == 0) {
      EXPECT_EQ(v[2], 50);
      EXPECT_EQ(v[3], 45);
      // The line returns at once, with the right button still down.
      EXPECT_TRUE(Panels().Mouse.RightButton);
    } else {
      EXPECT_FALSE(Panels().Mouse.RightButton);
      EXPECT_EQ(v[2], op == 1 ? 50 : 20);
      EXPECT_EQ(v[3], op == 1 ? 45 : 5);
    }
    ExpectMeasureReset();
    ExpectPageAsBefore();
    host_.steps.clear();
    Panels().Mouse.Show(true);
  }
}

TEST_F(RubberBandTest, RightClickWinsOverLeft) {
  StartAt(30, 40);
  host_.Left(false);
  host_.MoveTo(50, 45);
  host_.steps.push_back([](pc::Machine& m) {
    m.mouse.SetButton(pc::MouseDevice::kLeft, true);
    m.mouse.SetButton(pc::MouseDevice::kRight, true);
  });
  host_.Idle(2);
  BandRect line;
  line.Accepted = true;
  ASSERT_TRUE(Run([&] { line = RubberLine(); }));
  EXPECT_FALSE(line.Accepted);
}

TEST_F(RubberBandTest, LinePreviewChangesBothEndsAndShowsMeasures) {
  StartAt(40, 50);
  host_.Left(false);
  host_.MoveTo(70, 44);
  // With the preview on the page: the start pixel and the end pixel (under
  // the cursor) are XOR 15; the window shows the start and the distances.
  host_.Idle();  // the pass that draws the preview at the new point
  uint8_t start = 0, end = 0;
  int16_t sx = 0, sy = 0, dx = 0, dy = 0;
  host_.steps.push_back([&](pc::Machine&) {
    start = GetPixel(40, 50);
    end = UnderCursor();
    sx = Panels().CoordWindow.StartX, sy = Panels().CoordWindow.StartY;
    dx = Panels().CoordWindow.DistX, dy = Panels().CoordWindow.DistY;
  });
  host_.Left(true);
  host_.Left(false);
  host_.Idle(2);
  ASSERT_TRUE(Run([&] { RubberLine(); }));
  EXPECT_EQ(start, before_[50 * 256 + 40] ^ 15);
  EXPECT_EQ(end, before_[44 * 256 + 70] ^ 15);
  EXPECT_EQ(sx, 40);
  EXPECT_EQ(sy, 50);
  EXPECT_EQ(dx, 30);
  EXPECT_EQ(dy, 6);
  ExpectPageAsBefore();
}

TEST_F(RubberBandTest, BoxPreviewLeavesCornersAndShowsTheSize) {
  StartAt(40, 50);
  host_.Left(false);
  host_.MoveTo(70, 44);
  host_.Idle();  // the pass that draws the preview at the new point
  uint8_t corner_start = 0, corner_end = 0, edge = 0;
  int16_t dx = 0, dy = 0;
  host_.steps.push_back([&](pc::Machine&) {
    corner_start = GetPixel(40, 50);
    corner_end = UnderCursor();
    edge = GetPixel(55, 50);
    dx = Panels().CoordWindow.DistX, dy = Panels().CoordWindow.DistY;
  });
  host_.Left(true);
  host_.Left(false);
  host_.Idle(2);
  ASSERT_TRUE(Run([&] { RubberBox(); }));
  EXPECT_EQ(corner_start, before_[50 * 256 + 40]);
  EXPECT_EQ(corner_end, before_[44 * 256 + 70]);
  EXPECT_EQ(edge, before_[50 * 256 + 55] ^ 15);
  EXPECT_EQ(dx, 31);  // both ends counted
  EXPECT_EQ(dy, 7);
  ExpectPageAsBefore();
}

TEST_F(RubberBandTest, EllipsePreviewUsesTheDrawingColour) {
  StartAt(100, 80);
  host_.Left(false);
  host_.MoveTo(106, 83);
  host_.Idle();  // the pass that draws the preview at the new point
  uint8_t right = 0, top = 0;
  host_.steps.push_back([&](pc::Machine&) {
    right = GetPixel(106, 78);  // (6, -2) of the 6 x 3 ellipse, plotted once
    top = GetPixel(100, 77);    // (0, -3), plotted twice
  });
  host_.Left(true);
  host_.Left(false);
  host_.Idle(2);
  BandEllipse ellipse;
  ASSERT_TRUE(Run([&] { ellipse = RubberEllipse(); }));
  EXPECT_EQ(right, before_[78 * 256 + 106] ^ Base().CurrentColor);
  EXPECT_EQ(top, before_[77 * 256 + 100]);
  EXPECT_EQ(ellipse.RX, 6);
  EXPECT_EQ(ellipse.RY, 3);
  ExpectPageAsBefore();
}

TEST_F(RubberBandTest, SameClickTwiceGivesDegenerateShapes) {
  for (int op = 0; op < 3; ++op) {
    SCOPED_TRACE(op);
    StartAt(33, 66);
    host_.Left(false);
    host_.Idle();
    host_.Left(true);
    host_.Left(false);
    host_.Idle(2);
    Placed got;
    ASSERT_TRUE(Run([&] { got = Place(op); }));
    const std::array<int, 4>& v = got.v;
    if (op < 2) {
      EXPECT_EQ(v[2], 33);
      EXPECT_EQ(v[3], 66);
    } else {
      EXPECT_EQ(v[2], 0);
      EXPECT_EQ(v[3], 0);
    }
    ExpectPageAsBefore();
    host_.steps.clear();
    Panels().Mouse.Show(true);
  }
}

TEST_F(RubberBandTest, WindowJumpsAwayAfterThePreviewIsRemoved) {
  // If the window moved with the preview on the page, it would save the
  // preview's pixels under its new place and put them back when it goes.
  Panels().CoordWindow.Show();
  ASSERT_EQ(Panels().CoordWindow.Y, 0);
  StartAt(60, 100);
  host_.Left(false);
  host_.MoveTo(130, 60);
  host_.MoveTo(200, 20);  // over the window at the top
  host_.Idle(2);
  host_.MoveTo(210, 230);  // now over its new place at the bottom
  host_.Idle(2);
  // Where the window is while the cursor stands over the bottom edge, taken
  // as the cursor leaves for (180, 120).
  int16_t y_between = -1;
  host_.steps.push_back([&](pc::Machine& m) {
    y_between = Panels().CoordWindow.Y;
    m.mouse.AddMotion(180 - Panels().Mouse.RawX, 120 - Panels().Mouse.RawY);
  });
  host_.Idle();
  host_.Left(true);
  host_.Left(false);
  host_.Idle(2);
  BandRect line;
  ASSERT_TRUE(Run([&] { line = RubberLine(); }));
  EXPECT_EQ(y_between, 211);     // jumped to the bottom
  EXPECT_EQ(Panels().CoordWindow.Y, 0);  // and back
  EXPECT_TRUE(Panels().CoordWindow.Shown);
  EXPECT_EQ(line.X2, 180);
  EXPECT_EQ(line.Y2, 120);
  ExpectPageAsBefore();
}

}  // namespace
