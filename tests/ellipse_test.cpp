/*
 * Tests the ellipse outline first as bare offsets from the centre, then as pixels on the emulated
 * page. Counts tallies what EllipsePoints emits, and hand-listed quarters pin down the shape for a
 * range of radii. The drawing tests then take their expected pixels from the same tallies, so they
 * check placement, drawing mode, clipping and cursor handling rather than the shape itself. How
 * often an offset is plotted matters as much as where, since a second XOR undoes the first.
 */
#include <map>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "base/state.h"
#include "drawing/ellipse.h"
#include "panels/panel_state.h"
#include "tool_fixture.h"

namespace {

using Point = std::pair<int, int>;
using tooltest::kBase;

// How often each offset from the centre is plotted.
std::map<Point, int> Counts(int rx, int ry) {
  // A new entry starts at 0, so the first plot of an offset makes it 1; offsets that are not
  // plotted have no entry at all.
  std::map<Point, int> counts;
  EllipsePoints(0, 0, int16_t(rx), int16_t(ry), [&](int16_t x, int16_t y) { ++counts[{x, y}]; });
  return counts;
}

// The set merges reflections that coincide on an axis: (3, 5) yields four points but (0, 5) only
// two. The nine offsets for radius 5 thus become 7 * 4 + 2 * 2 = 32.
std::set<Point> Mirrored(const std::vector<Point>& quarter) {
  std::set<Point> all;
  for (auto [x, y] : quarter)
    for (int sx : {1, -1})
      for (int sy : {1, -1}) all.insert({sx * x, sy * y});
  return all;
}

// An empty quarter means that nothing may be plotted, as for a zero radius. The order of the
// offsets is irrelevant, because they end up in a set.
struct OutlineCase {
  int rx, ry;
  std::vector<Point> quarter;  // offsets with x >= 0 and y >= 0
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// OutlineCase.
void PrintTo(const OutlineCase& c, std::ostream* os) { *os << "rx " << c.rx << " ry " << c.ry; }

class EllipseOutline : public ::testing::TestWithParam<OutlineCase> {};

TEST_P(EllipseOutline, PlotsTheQuarterMirroredFourWays) {
  const OutlineCase& c = GetParam();
  std::set<Point> got;
  // The tally n is dropped here; the EllipseMultiplicity tests check it.
  for (auto& [p, n] : Counts(c.rx, c.ry)) got.insert(p);
  EXPECT_EQ(got, Mirrored(c.quarter));
}

INSTANTIATE_TEST_SUITE_P(
    Radii, EllipseOutline,
    ::testing::Values(
        OutlineCase{0, 0, {}}, OutlineCase{0, 7, {}}, OutlineCase{7, 0, {}},
        OutlineCase{1, 1, {{0, 1}, {1, 1}, {1, 0}}},
        OutlineCase{2, 2, {{0, 2}, {1, 2}, {2, 2}, {2, 1}, {2, 0}}},
        OutlineCase{3, 3, {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {3, 2}, {3, 1}, {3, 0}}},
        OutlineCase{5, 5, {{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 4}, {5, 3}, {5, 2}, {5, 1}, {5, 0}}},
        OutlineCase{6, 3, {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 2}, {6, 2}, {6, 1}, {6, 0}}},
        OutlineCase{3, 6, {{3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4}, {2, 5}, {2, 6}, {1, 6}, {0, 6}}},
        // A ratio that 16.16 cannot hold exactly (1/3 becomes 21845/65536):
        // the scaled coordinate falls just short of 1 and 2 at i = 3 and 6,
        // so (2, 8) is not on the outline.
        OutlineCase{3, 9, {{3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4}, {2, 5}, {2, 6}, {2, 7}, {1, 8}, {1, 9}, {0, 9}}},
        OutlineCase{9, 3, {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 2}, {6, 2}, {7, 2}, {8, 1}, {9, 1}, {9, 0}}},
        OutlineCase{10,
                    10,
                    {{0, 10}, {1, 10}, {2, 10}, {3, 10}, {4, 10}, {5, 10}, {6, 9}, {7, 8},
                     {8, 7}, {9, 6}, {10, 5}, {10, 4}, {10, 3}, {10, 2}, {10, 1}, {10, 0}}}));

// The doubled points are what an XOR preview leaves alone.
TEST(EllipseMultiplicity, RadiusOneHitsEveryNeighbourTwice) {
  for (auto& [p, n] : Counts(1, 1)) EXPECT_EQ(n, 2) << p.first << "," << p.second;
}

TEST(EllipseMultiplicity, RadiusFiveDoublesAxesAndDiagonals) {
  const std::set<Point> even = {{0, 5}, {0, -5}, {5, 0}, {-5, 0}, {4, 4}, {4, -4}, {-4, 4}, {-4, -4}};
  // Fails both ways: when a listed point is plotted an odd number of times, and when any other
  // point is doubled.
  for (auto& [p, n] : Counts(5, 5)) EXPECT_EQ(n % 2 == 0, even.count(p) == 1) << p.first << "," << p.second;
}

class EllipseDraw : public tooltest::ToolTest {};

TEST_F(EllipseDraw, XorOnceChangesTheOddPointsAndTwiceRestoresThePage) {
  // A picture that is not uniform, so that restoring is not trivially true.
  for (int y = 100; y < 140; ++y) FillSpan(90, uint8_t(y), uint8_t(90 + (y % 23)), kBase + 3);
  const tooltest::Page before = PictureNow();
  DrawEllipse(110, 120, 5, 5, Base().CurrentColor, ModeXor);
  const tooltest::Page once = PictureNow();
  int changed = 0;
  for (auto& [p, n] : Counts(5, 5)) {
    const int i = (120 + p.second) * 256 + 110 + p.first;
    // Pairs of XORs with the same colour cancel, so only an odd tally leaves a mark.
    EXPECT_EQ(once[i] != before[i], n % 2 == 1);
    changed += once[i] != before[i];
  }
  int changedAnywhere = 0;
  // Scanning the whole page catches pixels changed off the outline, which the loop above never
  // looks at.
  for (int i = 0; i < 256 * 256; ++i) changedAnywhere += once[i] != before[i];
  EXPECT_EQ(changedAnywhere, changed);
  EXPECT_EQ(changed, 24);  // 32 outline pixels less the 8 plotted twice

  DrawEllipse(110, 120, 5, 5, Base().CurrentColor, ModeXor);
  const tooltest::Page twice = PictureNow();
  EXPECT_EQ(twice, before) << tooltest::Diff(before, twice);
}

TEST_F(EllipseDraw, SetModeDrawsTheOutlineAndShowsTheCursor) {
  DrawEllipse(60, 70, 6, 3, Base().CurrentColor, ModeSet);
  EXPECT_TRUE(Panels().Mouse.Visible);
  const tooltest::Page page = PictureNow();
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      // Here count is the map's own, 0 or 1 for presence, so an offset plotted twice still counts
      // as on.
      const bool on = Counts(6, 3).count({x - 60, y - 70}) == 1;
      ASSERT_EQ(page[y * 256 + x], on ? Base().CurrentColor : kBase) << x << "," << y;
    }
}

TEST_F(EllipseDraw, ZeroRadiusDrawsNothingAndShowsTheCursor) {
  // Hidden beforehand, so that the cursor being visible afterwards must come from DrawEllipse,
  // even with nothing to draw.
  Panels().Mouse.Show(false);
  const tooltest::Page before = tooltest::ReadPage();
  DrawEllipse(60, 70, 0, 9, Base().CurrentColor, ModeSet);
  EXPECT_TRUE(Panels().Mouse.Visible);
  EXPECT_EQ(PictureNow(), before);
}

TEST_F(EllipseDraw, PartPastThePageEdgeIsDroppedNotWrapped) {
  Panels().Mouse.Show(false);
  DrawEllipse(3, 250, 10, 10, Base().CurrentColor, ModeSet);
  const tooltest::Page page = PictureNow();
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      // The offset is not wrapped: the leftmost point lies at x = 3 - 10 = -7, and if it wrapped
      // to 249 it would be found at offset 246, where kBase is expected.
      const bool on = Counts(10, 10).count({x - 3, y - 250}) == 1;
      ASSERT_EQ(page[y * 256 + x], on ? Base().CurrentColor : kBase) << x << "," << y;
    }
}

TEST_F(EllipseDraw, SparesTheShownCoordinatesWindow) {
  Panels().CoordWindow.Show();  // at (124, 0), 132 x 46
  DrawEllipse(124, 20, 30, 30, Base().CurrentColor, ModeSet);
  const tooltest::Page page = PictureNow();
  for (auto& [p, n] : Counts(30, 30)) {
    const int x = 124 + p.first, y = 20 + p.second;
    if (x < 0 || x > 255 || y < 0 || y > 255) continue;
    // The window spans x 124 to 255 and y 0 to 45. The outline spans x 94 to 154 and reaches down
    // to y = 50, so it also has points left of the window and below it that must be drawn.
    const bool underWindow = x >= 124 && y <= 45;
    EXPECT_EQ(page[y * 256 + x], underWindow ? kBase : Base().CurrentColor) << x << "," << y;
  }
}

}  // namespace
