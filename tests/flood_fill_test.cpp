#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/state.h"
#include "drawing/flood_fill.h"
#include "panels/panel_state.h"
#include "tool_fixture.h"
#include "tools/tools.h"

namespace {

using tooltest::kBase;
using tooltest::Page;

constexpr uint8_t kWall = kBase + 1;
constexpr uint8_t kFill = kBase + 9;

uint8_t& At(Page& p, int x, int y) { return p[(y & 255) * 256 + (x & 255)]; }
uint8_t Get(const Page& p, int x, int y) { return p[(y & 255) * 256 + (x & 255)]; }

// The span fill as first designed, recursing once per run, on a plain image
// with the same 8-bit column reads. Only for regions whose runs chain a
// few thousand deep.
struct RecursiveFill {
  Page& img;
  int ScanLeft(int x, int y, uint8_t t) {
    while (At(img, x, y) == t && x > -1) --x;
    return x + 1;
  }
  int ScanRight(int x, int y, uint8_t t) {
    while (At(img, x, y) == t && x < 256) ++x;
    return x - 1;
  }
  void Span(int x, int y, uint8_t t, uint8_t f) {
    const int l = ScanLeft(x, y, t), r = ScanRight(x, y, t);
    if (l > r) return;
    for (int i = l; i <= r; ++i) At(img, i, y) = f;
    if (y > 0)
      for (int i = l; i <= r; ++i)
        if (At(img, i, y - 1) == t) Span(i, y - 1, t, f);
    if (y < 255)
      for (int i = l; i <= r; ++i)
        if (At(img, i, y + 1) == t) Span(i, y + 1, t, f);
  }
  void Fill(int x, int y, uint8_t f) {
    const uint8_t t = At(img, x, y);
    if (t != f) Span(x, y, t, f);
  }
};

// The 4-connected component by pixels, pending points on a std::vector: an
// independent reference for regions of any shape.
void ComponentFill(Page& img, int x, int y, uint8_t fill) {
  const uint8_t target = At(img, x, y);
  if (target == fill) return;
  std::vector<std::pair<int, int>> pending = {{x, y}};
  At(img, x, y) = fill;
  while (!pending.empty()) {
    auto [px, py] = pending.back();
    pending.pop_back();
    const int nx[] = {px - 1, px + 1, px, px};
    const int ny[] = {py, py, py - 1, py + 1};
    for (int k = 0; k < 4; ++k) {
      if (nx[k] < 0 || nx[k] > 255 || ny[k] < 0 || ny[k] > 255) continue;
      if (At(img, nx[k], ny[k]) != target) continue;
      At(img, nx[k], ny[k]) = fill;
      pending.push_back({nx[k], ny[k]});
    }
  }
}

Page Uniform(uint8_t c) { return Page(256 * 256, c); }

// Columns 0, 2, .. 254 open from top to bottom, the walls between them open
// at the bottom and the top in turn: one corridor through the whole page
// whose runs, one pixel each, chain 32768 deep.
Page VerticalSerpentine() {
  Page p = Uniform(kBase);
  for (int x = 1; x < 256; x += 2)
    for (int y = 0; y < 256; ++y) At(p, x, y) = kWall;
  for (int x = 1; x < 256; x += 2) At(p, x, (x / 2) % 2 == 0 ? 255 : 0) = kBase;
  return p;
}

Page HorizontalSerpentine() {
  Page p = Uniform(kBase);
  for (int y = 1; y < 256; y += 2)
    for (int x = 0; x < 256; ++x) At(p, x, y) = kWall;
  for (int y = 1; y < 256; y += 2) At(p, (y / 2) % 2 == 0 ? 255 : 0, y) = kBase;
  return p;
}

// A square spiral corridor one pixel wide between walls one pixel wide.
Page Spiral() {
  Page p = Uniform(kWall);
  int x = 0, y = 0;
  int left = 0, top = 0, right = 255, bottom = 255;
  At(p, 0, 0) = kBase;
  while (left <= right && top <= bottom) {
    for (; x < right; ++x) At(p, x, y) = kBase;
    At(p, x, y) = kBase;
    top += 2;
    if (top > bottom) break;
    for (; y < bottom; ++y) At(p, x, y) = kBase;
    At(p, x, y) = kBase;
    right -= 2;
    if (left > right) break;
    for (; x > left; --x) At(p, x, y) = kBase;
    At(p, x, y) = kBase;
    bottom -= 2;
    if (top > bottom) break;
    for (; y > top; --y) At(p, x, y) = kBase;
    At(p, x, y) = kBase;
    left += 2;
  }
  return p;
}

// A perfect maze: cells on even columns and lines, passages knocked through
// the walls between them by a depth-first walk with a fixed seed.
Page Maze() {
  Page p = Uniform(kWall);
  std::mt19937 rng(12345);
  std::vector<bool> seen(128 * 128, false);
  std::vector<std::pair<int, int>> stack = {{0, 0}};
  seen[0] = true;
  At(p, 0, 0) = kBase;
  while (!stack.empty()) {
    auto [cx, cy] = stack.back();
    int options[4][2];
    int n = 0;
    const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
    for (int k = 0; k < 4; ++k) {
      const int nx = cx + dx[k], ny = cy + dy[k];
      if (nx < 0 || nx > 127 || ny < 0 || ny > 127 || seen[ny * 128 + nx]) continue;
      options[n][0] = nx;
      options[n][1] = ny;
      ++n;
    }
    if (n == 0) {
      stack.pop_back();
      continue;
    }
    const int k = int(rng() % n);
    const int nx = options[k][0], ny = options[k][1];
    seen[ny * 128 + nx] = true;
    At(p, cx + nx, cy + ny) = kBase;  // the wall between, at the mean of 2cx and 2nx
    At(p, 2 * nx, 2 * ny) = kBase;
    stack.push_back({nx, ny});
  }
  return p;
}

// Line 0 full, teeth down every even column to the last line.
Page Comb() {
  Page p = Uniform(kWall);
  for (int x = 0; x < 256; ++x) At(p, x, 0) = kBase;
  for (int x = 0; x < 256; x += 2)
    for (int y = 0; y < 256; ++y) At(p, x, y) = kBase;
  return p;
}

Page Checkerboard() {
  Page p = Uniform(kWall);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x)
      if ((x + y) % 2 == 0) At(p, x, y) = kBase;
  return p;
}

class FloodFillTest : public tooltest::ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    Panels().Mouse.Show(false);
  }
  // Fills the page on the emulated card and returns what it holds.
  Page FillOnPage(const Page& picture, int x, int y, uint8_t fill = kFill) {
    tooltest::WritePage(picture);
    FloodFill(int16_t(x), int16_t(y), fill);
    return tooltest::ReadPage();
  }
};

struct ShapeCase {
  const char* name;
  Page (*make)();
  int x, y;
  int filled;  // pixels of the region, -1 when not checked
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name << " at " << c.x << "," << c.y; }

class FloodFillShapes : public FloodFillTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(FloodFillShapes, FillsTheWholeRegionAndNothingElse) {
  const ShapeCase& c = GetParam();
  const Page picture = c.make();
  Page want = picture;
  ComponentFill(want, c.x, c.y, kFill);
  const Page got = FillOnPage(picture, c.x, c.y);
  EXPECT_EQ(got, want) << tooltest::Diff(want, got);
  if (c.filled >= 0) {
    int n = 0;
    for (int i = 0; i < 256 * 256; ++i) n += got[i] == kFill;
    EXPECT_EQ(n, c.filled);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Worst, FloodFillShapes,
    ::testing::Values(ShapeCase{"WholePage", [] { return Uniform(kBase); }, 100, 100, 65536},
                      ShapeCase{"VerticalSerpentine", VerticalSerpentine, 0, 0, 128 * 256 + 128},
                      ShapeCase{"VerticalSerpentineFromTheFarEnd", VerticalSerpentine, 254, 255, 128 * 256 + 128},
                      ShapeCase{"HorizontalSerpentine", HorizontalSerpentine, 37, 100, 128 * 256 + 128},
                      ShapeCase{"Spiral", Spiral, 0, 0, -1},
                      ShapeCase{"SpiralFromTheMiddle", Spiral, 128, 128, -1},
                      ShapeCase{"Maze", Maze, 0, 0, 128 * 128 + 128 * 128 - 1},
                      ShapeCase{"MazeFromAFarCell", Maze, 254, 254, 128 * 128 + 128 * 128 - 1},
                      ShapeCase{"Comb", Comb, 77, 0, 128 * 256 + 128},
                      ShapeCase{"CombFromATooth", Comb, 10, 255, 128 * 256 + 128},
                      ShapeCase{"Checkerboard", Checkerboard, 10, 20, 1}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

// The result must be the one of the recursive design; random pictures of
// three colours in small framed areas, at the page's corners too.
TEST_F(FloodFillTest, MatchesTheRecursiveFillOnSmallPictures) {
  std::mt19937 rng(7);
  const int corners[][2] = {{0, 0}, {224, 0}, {0, 224}, {224, 224}, {100, 90}};
  for (int round = 0; round < 20; ++round) {
    Page picture = Uniform(kWall);
    const int ox = corners[round % 5][0], oy = corners[round % 5][1];
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) At(picture, ox + x, oy + y) = uint8_t(kBase + 2 + rng() % 3);
    const int x = ox + int(rng() % 32), y = oy + int(rng() % 32);
    Page want = picture;
    RecursiveFill{want}.Fill(x, y, kFill);
    Page component = picture;
    ComponentFill(component, x, y, kFill);
    ASSERT_EQ(want, component) << "references disagree, round " << round;
    const Page got = FillOnPage(picture, x, y);
    ASSERT_EQ(got, want) << "round " << round << ": " << tooltest::Diff(want, got);
  }
}

TEST_F(FloodFillTest, DiagonalNeighboursStayUnfilled) {
  // A diamond outline: the inside is filled up to it; the four corners
  // outside that touch the inside only diagonally keep their colour.
  Page picture = Uniform(kBase);
  for (int d = 0; d <= 6; ++d) {
    At(picture, 50 + d, 44 + d) = kWall;
    At(picture, 50 - d, 44 + d) = kWall;
    At(picture, 50 + d, 56 - d) = kWall;
    At(picture, 50 - d, 56 - d) = kWall;
  }
  const Page got = FillOnPage(picture, 50, 50);
  EXPECT_EQ(Get(got, 50, 50), kFill);
  EXPECT_EQ(Get(got, 50, 45), kFill);
  EXPECT_EQ(Get(got, 55, 50), kFill);
  EXPECT_EQ(Get(got, 50, 43), kBase);  // outside, above the top vertex
  EXPECT_EQ(Get(got, 0, 0), kBase);
  int n = 0;
  for (int i = 0; i < 256 * 256; ++i) n += got[i] == kFill;
  EXPECT_EQ(n, 2 * (1 + 3 + 5 + 7 + 9) + 11);
}

TEST_F(FloodFillTest, BackgroundFillReachesLinesBelowThePicture) {
  // Lines 212..255 share the background colour and are filled too.
  Page picture = Uniform(kBase);
  for (int x = 0; x < 256; ++x) At(picture, x, 100) = kWall;
  const Page got = FillOnPage(picture, 5, 200);
  for (int y = 101; y < 256; ++y)
    for (int x : {0, 128, 255}) ASSERT_EQ(got[y * 256 + x], kFill) << x << "," << y;
  EXPECT_EQ(got[99 * 256 + 5], kBase);
  EXPECT_EQ(got[100 * 256 + 5], kWall);
}

TEST_F(FloodFillTest, SinglePixelRegion) {
  Page picture = Uniform(kWall);
  At(picture, 255, 255) = kBase;
  At(picture, 0, 255) = kBase;  // the 8-bit column next to it, not a neighbour
  const Page got = FillOnPage(picture, 255, 255);
  Page want = picture;
  At(want, 255, 255) = kFill;
  EXPECT_EQ(got, want) << tooltest::Diff(want, got);
}

TEST_F(FloodFillTest, FillColourEqualToTargetChangesNothing) {
  const Page picture = Maze();
  const Page got = FillOnPage(picture, 0, 0, kBase);
  EXPECT_EQ(got, picture);
}

TEST_F(FloodFillTest, FillStaysOnTheWorkPage) {
  // Page 3 holds the menu strip below page 2; a fill of the whole page must
  // not reach it.
  SelectPage(3);
  FillPage(kWall);
  SelectPage(2);
  FillOnPage(Uniform(kBase), 0, 255);
  SelectPage(3);
  const Page below = tooltest::ReadPage();
  SelectPage(2);
  EXPECT_EQ(below, Uniform(kWall));
}

struct ScanCase {
  int x;
  int wantLeft, wantRight;
};

void PrintTo(const ScanCase& c, std::ostream* os) { *os << "x " << c.x; }

class ScanTest : public FloodFillTest, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(ScanTest, FindsTheRunThroughX) {
  // Line 9: target on columns 0..3, 10..20 and 250..255, wall elsewhere.
  Page picture = Uniform(kWall);
  for (int x : {0, 1, 2, 3}) At(picture, x, 9) = kBase;
  for (int x = 10; x <= 20; ++x) At(picture, x, 9) = kBase;
  for (int x = 250; x <= 255; ++x) At(picture, x, 9) = kBase;
  tooltest::WritePage(picture);
  const ScanCase& c = GetParam();
  EXPECT_EQ(ScanLeft(int16_t(c.x), 9, kBase), c.wantLeft);
  EXPECT_EQ(ScanRight(int16_t(c.x), 9, kBase), c.wantRight);
}

INSTANTIATE_TEST_SUITE_P(Runs, ScanTest,
                         ::testing::Values(ScanCase{0, 0, 3}, ScanCase{2, 0, 3}, ScanCase{15, 10, 20},
                                           ScanCase{10, 10, 20}, ScanCase{255, 250, 255},
                                           ScanCase{252, 250, 255},
                                           // Not of the target colour: x + 1 and x - 1.
                                           ScanCase{5, 6, 4}, ScanCase{249, 250, 248}));

// The tool, at the cursor, with the log open.
class DrawFloodFillTest : public tooltest::LoggedToolTest {};

TEST_F(DrawFloodFillTest, LogsTheClickAndFillsUnderTheWindow) {
  OpenTheLog();
  FillSpan(0, 150, 100, kWall);
  Panels().CoordWindow.Show();  // at the top: its place is part of the region
  StartAt(12, 200);
  host_.Idle(2);
  host_.Left(false);
  host_.Idle();
  ASSERT_TRUE(Run(DrawFloodFill));
  EXPECT_FALSE(Panels().Mouse.LeftButton);
  EXPECT_TRUE(Panels().CoordWindow.Shown);
  EXPECT_TRUE(Panels().Mouse.Visible);
  // Neither the cursor at the click nor the window is taken for a wall.
  const Page got = PictureNow();
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x)
      ASSERT_EQ(got[y * 256 + x], y == 150 && x <= 100 ? kWall : Base().CurrentColor) << x << "," << y;
  EXPECT_EQ(LogText(), "- DRAWFLOODFILL       : Filling area at (x,y)=12,200\r\n");
}

TEST_F(DrawFloodFillTest, ClickOnTheCurrentColourOnlyLogsAndWaitsForRelease) {
  OpenTheLog();
  FillSpan(30, 40, 60, Base().CurrentColor);
  Panels().Mouse.Show(false);
  const Page before = tooltest::ReadPage();
  StartAt(33, 40);
  host_.Idle(3);
  host_.Left(false);
  host_.Idle();
  ASSERT_TRUE(Run(DrawFloodFill));
  EXPECT_FALSE(Panels().Mouse.LeftButton);
  EXPECT_EQ(PictureNow(), before);
  EXPECT_EQ(LogText(), "- DRAWFLOODFILL       : Filling area at (x,y)=33,40\r\n");
}

}  // namespace
