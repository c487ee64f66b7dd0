// The raw block, the two scalings and the resize tool: the drawn areas, the
// mirrored copies, the widths modulo 254, the anchor and a cancel.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "base/state.h"
#include "block_fixture.h"
#include "panels/panel_state.h"
#include "tools/block_stretch.h"

namespace blocktest {
namespace {

constexpr uint8_t A = kBase + 1, B = kBase + 2, C = kBase + 3, D = kBase + 4;

using StretchFn = void (*)(int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, const uint8_t*);

// The points of the page that differ from `before`.
std::set<std::pair<int, int>> Changed(const Page& before, const Page& now) {
  std::set<std::pair<int, int>> s;
  for (int i = 0; i < 256 * 256; ++i)
    if (before[i] != now[i]) s.insert({i % 256, i / 256});
  return s;
}

std::set<std::pair<int, int>> Rect(int x1, int y1, int x2, int y2) {
  std::set<std::pair<int, int>> s;
  for (int x = x1; x <= x2; ++x)
    for (int y = y1; y <= y2; ++y) s.insert({x, y});
  return s;
}

// A 2 x 2 block scaled to 4 x 4 with its top-left at (x, y): the source
// column and line of each of the four columns and lines.
struct Spread {
  int column[4], line[4];
};
// The transparent scaling steps by w / W: two and two; mirrored, backwards.
constexpr Spread Even{{0, 0, 1, 1}, {0, 0, 1, 1}};
constexpr Spread EvenMirroredX{{1, 1, 0, 0}, {0, 0, 1, 1}};
constexpr Spread EvenMirroredY{{0, 0, 1, 1}, {1, 1, 0, 0}};
constexpr Spread EvenMirroredXY{{1, 1, 0, 0}, {1, 1, 0, 0}};
// The opaque one steps by w / (W + 1), columns from m = 1 and lines from
// k = 0: two and two across, three and one down.
constexpr Spread Opaque{{0, 0, 1, 1}, {0, 0, 0, 1}};

void Quadrants(Page& p, int x, int y, const Spread& s) {
  const uint8_t grid[2][2] = {{A, B}, {C, D}};
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) At(p, x + c, y + r) = grid[s.line[r]][s.column[c]];
}

class StretchTest : public BlockTest {};

TEST_F(StretchTest, RawBlockStartsOneColumnRightOfTheFirstCorner) {
  Panels().Mouse.Show(false);
  std::vector<uint8_t> raw(3 * 2, 0);
  GetRawBlock(10, 20, 12, 21, raw.data(), uint32_t(raw.size()));
  const std::vector<uint8_t> want = {Pattern(11, 20), Pattern(11, 21), Pattern(12, 20),
                                     Pattern(12, 21), Pattern(13, 20), Pattern(13, 21)};
  EXPECT_EQ(raw, want);
  // Past column 255 the read runs on into column 0 of the next line; a
  // smaller room gets whole columns only.
  std::vector<uint8_t> edge(5, 0);
  GetRawBlock(253, 30, 255, 31, edge.data(), uint32_t(edge.size()));
  EXPECT_EQ(edge, (std::vector<uint8_t>{Pattern(254, 30), Pattern(254, 31), Pattern(255, 30), Pattern(255, 31), 0}));
  std::vector<uint8_t> wrap(6, 0);
  GetRawBlock(253, 30, 255, 31, wrap.data(), uint32_t(wrap.size()));
  EXPECT_EQ(wrap[4], Pattern(0, 31));
  EXPECT_EQ(wrap[5], Pattern(0, 32));
}

struct AreaCase {
  const char* name;
  bool low;
  int16_t c[4];
  int want[4];  // drawn rectangle, or x1 = -1 for nothing
};

void PrintTo(const AreaCase& c, std::ostream* os) { *os << c.name; }

class StretchArea : public StretchTest, public ::testing::WithParamInterface<AreaCase> {};

TEST_P(StretchArea, DrawsExactlyItsArea) {
  const AreaCase& c = GetParam();
  Panels().Mouse.Show(false);
  const uint8_t one[] = {kBase + 21};  // a colour the picture does not hold
  (c.low ? StretchBlockLow : StretchBlock)(c.c[0], c.c[1], c.c[2], c.c[3], 1, 1, one);
  const Page now = tooltest::ReadPage();
  const auto want = c.want[0] < 0 ? std::set<std::pair<int, int>>{} : Rect(c.want[0], c.want[1], c.want[2], c.want[3]);
  EXPECT_EQ(Changed(before_, now), want);
  for (auto [x, y] : want) ASSERT_EQ(now[y * 256 + x], one[0]) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(
    Corners, StretchArea,
    ::testing::Values(
        // Columns min + 1 .. max, lines min .. max - 1.
        AreaCase{"Opaque", false, {10, 20, 15, 23}, {11, 20, 15, 22}},
        AreaCase{"OpaqueCornersSwapped", false, {15, 23, 10, 20}, {11, 20, 15, 22}},
        AreaCase{"OpaqueOnTheAnchorColumn", false, {10, 20, 10, 40}, {-1}},
        AreaCase{"OpaqueOnTheAnchorLine", false, {10, 20, 40, 20}, {-1}},
        AreaCase{"OpaqueWholeWidth", false, {0, 20, 255, 22}, {1, 20, 255, 21}},
        AreaCase{"Low", true, {10, 20, 15, 23}, {11, 20, 15, 22}},
        AreaCase{"LowOnTheAnchorColumn", true, {10, 20, 10, 40}, {-1}},
        AreaCase{"LowOnTheAnchorLine", true, {10, 20, 40, 20}, {-1}},
        // Widths and heights count modulo 254.
        AreaCase{"Low254Wide", true, {0, 20, 254, 30}, {-1}},
        AreaCase{"Low254High", true, {20, 0, 30, 254}, {-1}},
        AreaCase{"Low255WideIsOneColumn", true, {0, 20, 255, 30}, {1, 20, 1, 29}},
        AreaCase{"Low255WideFromTheRight", true, {255, 20, 0, 30}, {1, 20, 1, 29}},
        AreaCase{"Low255HighIsOneLine", true, {20, 0, 30, 255}, {21, 0, 30, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StretchTest, LowLeavesColourZeroOut) {
  // Column 0: A over colour 0; column 1: colour 0 of the next bank over C.
  Panels().Mouse.Show(false);
  const uint8_t src[] = {A, kBase, uint8_t(kBase + 16), C};
  StretchBlockLow(10, 20, 14, 24, 2, 2, src);
  Page want = before_;
  for (int c = 0; c < 2; ++c)
    for (int r = 0; r < 2; ++r) {
      At(want, 11 + c, 20 + r) = A;
      At(want, 13 + c, 22 + r) = C;
    }
  const Page got = tooltest::ReadPage();
  EXPECT_EQ(got, want) << tooltest::Diff(want, got);
}

// The resize tool: a 2 x 2 capture (the pixels one column right of the
// selection), anchored at (60, 60) and dragged four pixels each way.
struct MirrorCase {
  const char* name;
  bool transparent;
  int cx, cy;      // the moving corner
  int x, y;        // top-left of the 4 x 4 copy
  Spread spread;
};

void PrintTo(const MirrorCase& c, std::ostream* os) { *os << c.name; }

class ResizeMirror : public StretchTest, public ::testing::WithParamInterface<MirrorCase> {};

TEST_P(ResizeMirror, CopyLandsAsTheDragSays) {
  const MirrorCase& c = GetParam();
  Panels().TransparentCopy = c.transparent;
  Panels().Mouse.Show(false);
  PutPixel(41, 40, A);
  PutPixel(42, 40, B);
  PutPixel(41, 41, C);
  PutPixel(42, 41, D);
  before_ = PictureNow();
  Panels().Mouse.Show(true);
  Select(40, 40, 41, 41);
  ClickAt(60, 60);
  host_.MoveTo(c.cx, c.cy);
  host_.Idle();
  ClickAt(c.cx, c.cy);
  ASSERT_TRUE(Run(ResizeTool));
  ExpectTidyReturn();
  EXPECT_TRUE(Panels().CoordWindow.Shown);
  EXPECT_EQ(Panels().CoordWindow.StartX, 60);
  EXPECT_EQ(Panels().CoordWindow.StartY, 60);
  EXPECT_EQ(Panels().CoordWindow.DistX, 4);
  EXPECT_EQ(Panels().CoordWindow.DistY, 4);
  Page want = before_;
  Quadrants(want, c.x, c.y, c.spread);
  ExpectPicture(want);
}

INSTANTIATE_TEST_SUITE_P(
    Drags, ResizeMirror,
    ::testing::Values(
        // The straight copy: first column right of the anchor, first line on
        // the anchor's line.
        MirrorCase{"RightDown", true, 64, 64, 61, 60, Even},
        MirrorCase{"Left", true, 56, 64, 57, 60, EvenMirroredX},
        MirrorCase{"Up", true, 64, 56, 61, 56, EvenMirroredY},
        MirrorCase{"LeftUp", true, 56, 56, 57, 56, EvenMirroredXY},
        // Opaque: never mirrored, always columns min + 1 .. max and lines
        // min .. max - 1.
        MirrorCase{"OpaqueRightDown", false, 64, 64, 61, 60, Opaque},
        MirrorCase{"OpaqueLeft", false, 56, 64, 57, 60, Opaque},
        MirrorCase{"OpaqueUp", false, 64, 56, 61, 56, Opaque},
        MirrorCase{"OpaqueLeftUp", false, 56, 56, 57, 56, Opaque}),
    [](const auto& info) { return std::string(info.param.name); });

struct CancelCase {
  const char* name;
  bool transparent;
  int ax, ay, cx, cy;
};

void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }

class ResizeCancel : public StretchTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(ResizeCancel, RightClickTakesTheCopyAway) {
  const CancelCase& c = GetParam();
  Panels().TransparentCopy = c.transparent;
  Select(40, 60, 49, 69);
  ClickAt(c.ax, c.ay);
  host_.MoveTo((c.ax + c.cx) / 2, (c.ay + c.cy) / 2);
  host_.Idle(2);
  host_.MoveTo(c.cx, c.cy);
  host_.Idle(2);
  ClickAt(c.cx, c.cy, true);
  ASSERT_TRUE(Run(ResizeTool));
  ExpectTidyReturn();
  ExpectPicture(before_);
}

INSTANTIATE_TEST_SUITE_P(
    Drags, ResizeCancel,
    ::testing::Values(CancelCase{"Small", true, 60, 100, 90, 140}, CancelCase{"SmallOpaque", false, 90, 140, 60, 100},
                      // The copy reaches under the coordinates window.
                      CancelCase{"UnderTheWindow", false, 200, 100, 110, 30},
                      // The whole height of the page, the window jumping away.
                      CancelCase{"WholeHeight", false, 10, 255, 250, 0},
                      CancelCase{"WholePage", false, 0, 0, 255, 255}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StretchTest, RightClickAtTheAnchorEndsWithoutACopy) {
  Select(40, 60, 49, 69);
  ClickAt(100, 100, true);
  ASSERT_TRUE(Run(ResizeTool));
  ExpectTidyReturn();
  EXPECT_FALSE(Panels().CoordWindow.Shown);
  ExpectPicture(before_);
}

TEST_F(StretchTest, WholePageDragIsShrunkAndCounted) {
  // Anchor (0, 0), corner (255, 255): one line less, logged.
  Panels().TransparentCopy = false;
  Select(40, 60, 49, 69);
  ClickAt(0, 0);
  host_.MoveTo(255, 255);
  host_.Idle(2);
  ClickAt(255, 255);
  ASSERT_TRUE(Run(ResizeTool));
  EXPECT_GE(Base().NonFatalErrors, 1);
  const Page got = PictureNow();
  // Columns 1..255, lines 0..253 scaled; column 0 and lines 254 and 255
  // untouched.
  for (int x = 0; x < 256; ++x)
    for (int y : {254, 255}) ASSERT_EQ(got[y * 256 + x], before_[y * 256 + x]) << x << "," << y;
  for (int y = 0; y < 256; ++y) ASSERT_EQ(got[y * 256], before_[y * 256]) << y;
  EXPECT_EQ(got[1], Pattern(41, 60));
}

}  // namespace
}  // namespace blocktest
