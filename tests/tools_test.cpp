#include <algorithm>
#include <set>
#include <utility>

#include <gtest/gtest.h>

#include "base/random.h"
#include "base/state.h"
#include "drawing/ellipse.h"
#include "panels/panel_state.h"
#include "tool_fixture.h"
#include "tools/tools.h"

namespace {

using tooltest::kBase;
using tooltest::Page;
using Point = std::pair<int, int>;

class ToolsTest : public tooltest::ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    before_ = PictureNow();
  }
  // The page must hold CurrentColor exactly at the points given and be as
  // before everywhere else.
  void ExpectPainted(const std::set<Point>& points) {
    Page want = before_;
    for (auto [x, y] : points) want[y * 256 + x] = Base().CurrentColor;
    const Page got = PictureNow();
    EXPECT_EQ(got, want) << tooltest::Diff(want, got);
  }
  static std::set<Point> HorizontalRun(int x1, int x2, int y) {
    std::set<Point> s;
    for (int x = x1; x <= x2; ++x) s.insert({x, y});
    return s;
  }
  Page before_;
};

TEST_F(ToolsTest, FreehandClickPaintsThePixel) {
  StartAt(77, 88);
  host_.Left(false);
  host_.Idle();
  ASSERT_TRUE(Run(FreehandTool));
  EXPECT_TRUE(Panels().Mouse.Visible);
  ExpectPainted({{77, 88}});
}

TEST_F(ToolsTest, FreehandStrokeJoinsThePolledPositions) {
  StartAt(20, 100);
  host_.MoveTo(30, 100);
  host_.MoveTo(30, 110);
  host_.MoveTo(25, 110);
  host_.Left(false);
  host_.Idle();
  ASSERT_TRUE(Run(FreehandTool));
  std::set<Point> want = HorizontalRun(20, 30, 100);
  for (int y = 100; y <= 110; ++y) want.insert({30, y});
  for (auto p : HorizontalRun(25, 30, 110)) want.insert(p);
  ExpectPainted(want);
}

TEST_F(ToolsTest, FreehandSegmentRunsFromTheNewPointBack) {
  // One poll from (10,10) to (11,13): the steep segment drawn from the new
  // point takes its minor step first.
  StartAt(10, 10);
  host_.MoveTo(11, 13);
  host_.Left(false);
  host_.Idle();
  ASSERT_TRUE(Run(FreehandTool));
  ExpectPainted({{11, 13}, {11, 12}, {11, 11}, {10, 10}});
}

TEST_F(ToolsTest, FreehandStrokeAcrossTheWindowIsPaintedInFull) {
  Panels().CoordWindow.Show();  // at the top, columns 124..255, lines 0..45
  StartAt(60, 30);
  for (int x = 64; x <= 220; x += 4) host_.MoveTo(x, 30);
  host_.Left(false);
  host_.Idle();
  ASSERT_TRUE(Run(FreehandTool));
  EXPECT_EQ(Panels().CoordWindow.Y, 211);  // jumped to the bottom edge
  EXPECT_TRUE(Panels().CoordWindow.Shown);
  ExpectPainted(HorizontalRun(60, 220, 30));
}

// Regression: a segment whose old end lies at the top, beside the window's
// place, is drawn with the window out of the way even when the window has
// only just jumped there; the clip would otherwise cut it at lines 20..45.
TEST_F(ToolsTest, FreehandSegmentUnderAWindowThatJustJumpedIsPaintedInFull) {
  Panels().CoordWindow.Y = 211;
  Panels().CoordWindow.Show();
  StartAt(150, 20);         // the window is at the bottom: no jump here
  host_.MoveTo(150, 230);   // one frame to over the window, which goes to the top
  host_.Left(false);
  host_.Idle(2);
  ASSERT_TRUE(Run(FreehandTool));
  EXPECT_EQ(Panels().CoordWindow.Y, 0);
  EXPECT_TRUE(Panels().CoordWindow.Shown);
  std::set<Point> want;
  for (int y = 20; y <= 230; ++y) want.insert({150, y});
  ExpectPainted(want);
}

// Each line: press at the end, let go without moving.
void AddLine(tooltest::StepHost& host, int x, int y) {
  host.MoveTo(x, y);
  host.Idle();
  host.Left(true);
  host.Left(false);
}

TEST_F(ToolsTest, RepeatedLinesChainUntilARightClick) {
  Panels().RepeatLines = true;
  StartAt(20, 20);
  host_.Left(false);
  AddLine(host_, 50, 20);
  AddLine(host_, 50, 60);
  host_.MoveTo(90, 90);
  host_.Right(true);
  host_.Idle(3);
  ASSERT_TRUE(Run(LineTool));
  EXPECT_TRUE(Panels().Mouse.RightButton);  // left for the main loop to open the strip
  std::set<Point> want = HorizontalRun(20, 50, 20);
  for (int y = 20; y <= 60; ++y) want.insert({50, y});
  ExpectPainted(want);
}

TEST_F(ToolsTest, SingleLineWithoutRepeat) {
  Panels().RepeatLines = false;
  StartAt(20, 20);
  host_.Left(false);
  AddLine(host_, 21, 23);
  host_.Idle(2);
  ASSERT_TRUE(Run(LineTool));
  EXPECT_GE(host_.steps.size(), 1u);  // returned after one line, without waiting for more
  // From the start to the end: a steep line takes its minor step last, so
  // the other direction would give (20,20), (21,21), (21,22), (21,23).
  ExpectPainted({{20, 20}, {20, 21}, {20, 22}, {21, 23}});
}

struct BoxCase {
  const char* name;
  bool filled;
  int x1, y1, x2, y2;
};

void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class BoxTool_ : public ToolsTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(BoxTool_, PaintsTheBox) {
  const BoxCase& c = GetParam();
  Panels().FilledBox = c.filled;
  StartAt(c.x1, c.y1);
  host_.Left(false);
  AddLine(host_, c.x2, c.y2);
  host_.Idle(2);
  ASSERT_TRUE(Run(BoxTool));
  std::set<Point> want;
  const int l = std::min(c.x1, c.x2), r = std::max(c.x1, c.x2);
  const int t = std::min(c.y1, c.y2), b = std::max(c.y1, c.y2);
  for (int y = t; y <= b; ++y)
    for (int x = l; x <= r; ++x)
      if (c.filled || x == l || x == r || y == t || y == b) want.insert({x, y});
  ExpectPainted(want);
}

INSTANTIATE_TEST_SUITE_P(Boxes, BoxTool_,
                         ::testing::Values(BoxCase{"FilledOnePixel", true, 40, 40, 40, 40},
                                           BoxCase{"Filled", true, 90, 80, 30, 50},
                                           BoxCase{"Outline", false, 30, 50, 90, 80},
                                           BoxCase{"OutlineOnePixel", false, 40, 40, 40, 40},
                                           BoxCase{"FilledToTheEdge", true, 250, 200, 255, 255}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToolsTest, FilledBoxRunsUnderTheWindowWhichComesBack) {
  Panels().CoordWindow.Show();
  StartAt(100, 10);
  host_.Left(false);
  // The corner lies below the window's margin, so the window stays at the
  // top over columns 124..130 of the box: the fill must reach under it and
  // the window must save the filled picture when it comes back.
  AddLine(host_, 130, 60);
  host_.Idle(2);
  ASSERT_TRUE(Run(BoxTool));
  EXPECT_TRUE(Panels().CoordWindow.Shown);
  EXPECT_EQ(Panels().CoordWindow.Y, 0);
  std::set<Point> want;
  for (int y = 10; y <= 60; ++y)
    for (auto p : HorizontalRun(100, 130, y)) want.insert(p);
  ExpectPainted(want);
}

TEST_F(ToolsTest, EllipseToolDrawsTheOutline) {
  StartAt(100, 100);
  host_.Left(false);
  AddLine(host_, 110, 106);
  host_.Idle(2);
  ASSERT_TRUE(Run(EllipseTool));
  std::set<Point> want;
  EllipsePoints(100, 100, 10, 6, [&](int16_t x, int16_t y) { want.insert({x, y}); });
  ExpectPainted(want);
}

// The window stays at the top (neither end comes near it) over part of the
// final line and ellipse: the tools take it away while they draw, so the
// shapes are whole once it goes.
TEST_F(ToolsTest, FinalLineAndEllipseRunUnderTheShownWindow) {
  Panels().RepeatLines = false;
  for (int tool = 0; tool < 2; ++tool) {
    SCOPED_TRACE(tool == 0 ? "line" : "ellipse");
    std::set<Point> want;
    if (tool == 0) {
      DrawLine(118, 5, 140, 60, Base().CurrentColor, ModeSet);  // the same line drawn with no window
      const Page drawn = PictureNow();
      for (int i = 0; i < 256 * 256; ++i)
        if (drawn[i] != before_[i]) want.insert({i % 256, i / 256});
      FillPage(kBase);
    } else {
      EllipsePoints(110, 60, 40, 30, [&](int16_t x, int16_t y) { want.insert({x, y}); });
    }
    ASSERT_TRUE(std::any_of(want.begin(), want.end(),
                            [](Point p) { return p.first >= 124 && p.second <= 45; }));
    Panels().CoordWindow.Show();
    const int x1 = tool == 0 ? 118 : 110, y1 = tool == 0 ? 5 : 60;
    const int x2 = tool == 0 ? 140 : 150, y2 = tool == 0 ? 60 : 90;
    StartAt(x1, y1);
    host_.Left(false);
    AddLine(host_, x2, y2);
    host_.Idle(2);
    ASSERT_TRUE(Run(tool == 0 ? LineTool : EllipseTool));
    EXPECT_EQ(Panels().CoordWindow.Y, 0);
    EXPECT_TRUE(Panels().CoordWindow.Shown);
    ExpectPainted(want);
    FillPage(kBase);
    host_.steps.clear();
  }
}

TEST_F(ToolsTest, EllipseToolOnTheCentreLineDrawsNothing) {
  StartAt(100, 100);
  host_.Left(false);
  AddLine(host_, 130, 100);
  host_.Idle(2);
  ASSERT_TRUE(Run(EllipseTool));
  ExpectPainted({});
}

TEST_F(ToolsTest, CancelledShapesDrawNothing) {
  for (auto tool : {LineTool, BoxTool, EllipseTool}) {
    StartAt(40, 40);
    host_.Left(false);
    host_.MoveTo(60, 70);
    host_.Right(true);
    host_.Idle(2);
    host_.Right(false);
    host_.Idle(3);
    ASSERT_TRUE(Run(tool));
    ExpectPainted({});
    host_.steps.clear();
    machine_->mouse.SetButton(pc::MouseDevice::kRight, false);
  }
}

struct SprayCase {
  int x, y;
  int lo_x, hi_x, lo_y, hi_y;
};

void PrintTo(const SprayCase& c, std::ostream* os) { *os << "held at " << c.x << "," << c.y; }

class SprayTool_ : public ToolsTest, public ::testing::WithParamInterface<SprayCase> {};

TEST_P(SprayTool_, DotsStayInTheClampedSquare) {
  const SprayCase& c = GetParam();
  RandomSeed(99);
  StartAt(c.x, c.y);
  host_.Idle(1500);
  host_.Left(false);
  host_.Idle();
  ASSERT_TRUE(Run(SprayTool));
  const Page got = PictureNow();
  std::set<Point> dots;
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x)
      if (got[y * 256 + x] != before_[y * 256 + x]) {
        EXPECT_EQ(got[y * 256 + x], Base().CurrentColor);
        dots.insert({x, y});
      }
  // Every place of the square is hit in 1500 dots.
  std::set<Point> square;
  for (int y = c.lo_y; y <= c.hi_y; ++y)
    for (int x = c.lo_x; x <= c.hi_x; ++x) square.insert({x, y});
  EXPECT_EQ(dots, square);
}

INSTANTIATE_TEST_SUITE_P(Corners, SprayTool_,
                         ::testing::Values(SprayCase{100, 100, 96, 103, 96, 103},
                                           SprayCase{255, 255, 251, 255, 251, 255},
                                           SprayCase{0, 0, 0, 3, 0, 3},
                                           SprayCase{2, 254, 0, 5, 250, 255}));

TEST_F(ToolsTest, DispatchRunsTheChosenTool) {
  // Tool 9 fills the whole uniform page; tool 6 has nothing to run.
  Base().CurrentTool = 6;
  StartAt(10, 10);
  host_.Left(false);
  host_.Idle(3);
  ASSERT_TRUE(Run(RunTool));
  ExpectPainted({});
  host_.steps.clear();

  Base().CurrentTool = 9;
  StartAt(10, 10);
  host_.Left(false);
  host_.Idle(3);
  ASSERT_TRUE(Run(RunTool));
  const Page got = PictureNow();
  EXPECT_EQ(got, Page(256 * 256, Base().CurrentColor));
}

}  // namespace
