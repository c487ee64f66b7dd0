// The block size guard and the copy tool: picking up, floating, stamping,
// the clamped background at the page edges, the log lines.
#include <gtest/gtest.h>

#include "base/state.h"
#include "block_fixture.h"
#include "panels/panel_state.h"
#include "tools/block_copy.h"
#include "tools/block_size.h"

namespace blocktest {
namespace {

struct SizeCase {
  const char* name;
  int16_t in[4];
  int16_t out[4];
  bool shrunk;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class CheckBlockSizeTest : public BlockTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(CheckBlockSizeTest, ShrinksOnceAndLogsIt) {
  const SizeCase& c = GetParam();
  OpenTheLog();
  int16_t v[4] = {c.in[0], c.in[1], c.in[2], c.in[3]};
  EXPECT_EQ(CheckBlockSize(v[0], v[1], v[2], v[3]), c.shrunk);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(v[i], c.out[i]) << "value " << i;
  EXPECT_EQ(Base().NonFatalErrors, c.shrunk ? 1 : 0);
  EXPECT_EQ(LogText(), c.shrunk ? "- ERROR               : requested memorychunk to large\r\n" : "");
}

INSTANTIATE_TEST_SUITE_P(
    Rectangles, CheckBlockSizeTest,
    ::testing::Values(
        // The whole page loses its last line.
        SizeCase{"WholePage", {0, 0, 255, 255}, {0, 0, 255, 254}, true},
        // With the second corner above the first a column goes instead,
        // towards the first corner from either side.
        SizeCase{"SecondCornerAbove", {0, 255, 255, 0}, {0, 255, 254, 0}, true},
        SizeCase{"SecondCornerAboveLeft", {255, 255, 0, 0}, {255, 255, 1, 0}, true},
        // One line or one column less than the page fits (65280 bytes).
        SizeCase{"OneLineLess", {0, 0, 255, 254}, {0, 0, 255, 254}, false},
        SizeCase{"OneColumnLess", {0, 0, 254, 255}, {0, 0, 254, 255}, false},
        SizeCase{"Small", {10, 10, 20, 20}, {10, 10, 20, 20}, false}),
    [](const auto& info) { return std::string(info.param.name); });

class DrawCopyPartTest : public BlockTest {
 protected:
  // The copy of the selection (x1, y1)-(x2, y2), one column and one line
  // smaller, put with its top-left at (x, y) into `p`, clipped at the page.
  void Stamp(Page& p, int x1, int y1, int x2, int y2, int x, int y) {
    for (int c = 0; c < x2 - x1; ++c)
      for (int r = 0; r < y2 - y1; ++r)
        if (x + c >= 0 && x + c < 256 && y + r >= 0 && y + r < 256) At(p, x + c, y + r) = At(before_, x1 + c, y1 + r);
  }
};

TEST_F(DrawCopyPartTest, MovesACopyOneColumnAndOneLineSmallerAndStampsIt) {
  // A 10 x 8 selection; picked up at its corner, stamped at (60, 100), then
  // carried on to (80, 150) and the tool ended there.
  Select(30, 60, 39, 67);
  ClickAt(30, 60);
  host_.MoveTo(60, 100);
  host_.Idle();
  host_.Left(true);
  host_.Left(false);
  host_.MoveTo(80, 150);
  host_.Idle();
  RightClickHere();
  ASSERT_TRUE(Run(DrawCopyPart));
  ExpectTidyReturn();
  EXPECT_FALSE(Panels().CoordWindow.Shown);
  // The distance row shows the differences of the copy's corners.
  EXPECT_EQ(Panels().CoordWindow.DistX, 8);
  EXPECT_EQ(Panels().CoordWindow.DistY, 6);
  EXPECT_EQ(Panels().CoordWindow.StartX, 30);
  EXPECT_EQ(Panels().CoordWindow.StartY, 60);
  Page want = before_;
  Stamp(want, 30, 60, 39, 67, 60, 100);
  ExpectPicture(want);
}

TEST_F(DrawCopyPartTest, HeldButtonLeavesATrailOfStamps) {
  Panels().TransparentCopy = false;
  Select(20, 60, 25, 64);
  ClickAt(20, 60);
  host_.MoveTo(50, 100);
  host_.Left(true);
  host_.MoveTo(53, 101);
  host_.MoveTo(56, 102);
  host_.Idle();  // a frame with the button still down at the last place
  host_.Left(false);
  host_.MoveTo(90, 140);
  RightClickHere();
  ASSERT_TRUE(Run(DrawCopyPart));
  ExpectTidyReturn();
  Page want = before_;
  for (int i = 0; i < 3; ++i) Stamp(want, 20, 60, 25, 64, 50 + 3 * i, 100 + i);
  ExpectPicture(want);
}

TEST_F(DrawCopyPartTest, GripOutsideTheCopyKeepsItsDistance) {
  // Picked up 30 columns right of and 30 lines below the copy's corner.
  Select(30, 60, 39, 67);
  ClickAt(60, 90);
  ClickAt(100, 150);
  RightClickHere();
  ASSERT_TRUE(Run(DrawCopyPart));
  Page want = before_;
  Stamp(want, 30, 60, 39, 67, 70, 120);
  ExpectPicture(want);
}

TEST_F(DrawCopyPartTest, CopyPastTheRightEdgeIsClippedAndItsBackgroundStaysInside) {
  // The copy is 9 x 7; stamped with its corner at column 250 it keeps six
  // columns; nothing runs on into the next lines. Floating on to column 253
  // and back leaves only the stamp.
  Select(30, 60, 39, 67);
  ClickAt(30, 60);
  ClickAt(250, 100);
  host_.MoveTo(253, 140);
  host_.Idle();
  host_.MoveTo(100, 180);
  host_.Idle();
  RightClickHere();
  ASSERT_TRUE(Run(DrawCopyPart));
  Page want = before_;
  Stamp(want, 30, 60, 39, 67, 250, 100);
  ExpectPicture(want);
}

TEST_F(DrawCopyPartTest, CopyPastTheBottomAndLeftEdges) {
  Select(30, 60, 39, 67);
  ClickAt(34, 64);  // the grip 4 columns and 4 lines into the copy
  ClickAt(1, 253);  // corner at (-3, 249): clipped on two sides
  host_.MoveTo(60, 120);
  host_.Idle();
  RightClickHere();
  ASSERT_TRUE(Run(DrawCopyPart));
  Page want = before_;
  Stamp(want, 30, 60, 39, 67, -3, 249);
  ExpectPicture(want);
}

TEST_F(DrawCopyPartTest, TransparentCopyLeavesColourZeroOut) {
  // Colour 0 in the middle of the copy keeps the picture under the stamp.
  Panels().Mouse.Show(false);
  for (int x = 32; x <= 34; ++x) PutPixel(int16_t(x), 62, kBase);
  before_ = PictureNow();
  Panels().Mouse.Show(true);
  for (bool transparent : {true, false}) {
    SCOPED_TRACE(transparent);
    Panels().TransparentCopy = transparent;
    Panels().Mouse.Show(false);
    tooltest::WritePage(before_);
    Panels().Mouse.Show(true);
    Select(30, 60, 39, 67);
    ClickAt(30, 60);
    ClickAt(70, 120);
    RightClickHere();
    ASSERT_TRUE(Run(DrawCopyPart));
    Settle();
    Page want = before_;
    Stamp(want, 30, 60, 39, 67, 70, 120);
    if (transparent)
      for (int x = 72; x <= 74; ++x) At(want, x, 122) = At(before_, x, 122);
    ExpectPicture(want);
  }
}

TEST_F(DrawCopyPartTest, CancelAndEndWithoutStampLeaveThePicture) {
  // A right click before the pick-up; then a pick-up that floats and ends.
  for (bool pickUp : {false, true}) {
    SCOPED_TRACE(pickUp);
    Select(30, 60, 39, 67);
    if (pickUp) {
      ClickAt(30, 60);
      host_.MoveTo(70, 120);
      host_.Idle();
    }
    ClickAt(90, 150, true);
    ASSERT_TRUE(Run(DrawCopyPart));
    Settle();
    ExpectTidyReturn();
    EXPECT_FALSE(Panels().CoordWindow.Shown);
    ExpectPicture(before_);
  }
}

TEST_F(DrawCopyPartTest, OneColumnOrOneLineSelectionCopiesNothing) {
  // The copy would have no columns or no lines: the tool ends at once.
  const int rects[][4] = {{30, 60, 30, 80}, {30, 60, 50, 60}, {30, 60, 30, 60}};
  for (const auto& r : rects) {
    SCOPED_TRACE(r[2]);
    Select(r[0], r[1], r[2], r[3]);
    ASSERT_TRUE(Run(DrawCopyPart));
    ExpectTidyReturn();
    ExpectPicture(before_);
  }
}

TEST_F(DrawCopyPartTest, WholePageSelectionIsShrunkAndTheBlocksLogged) {
  OpenTheLog();
  Select(0, 0, 255, 255);
  ClickAt(100, 100, true);
  ASSERT_TRUE(Run(DrawCopyPart));
  ExpectTidyReturn();
  ExpectPicture(before_);
  EXPECT_EQ(Base().NonFatalErrors, 1);
  const char* lines[] = {"DRAWCOPYPART        : Copy image",
                         "ERROR               : requested memorychunk to large",
                         "DRAWCOPYPART        : allocate background image",
                         "DRAWCOPYPART        : allocate screenpart image",
                         "DRAWCOPYPART        : allocate imagepart image",
                         "DRAWCOPYPART        : Get backgroundimage",
                         "DRAWCOPYPART        : Get Screenpartimage",
                         "DRAWCOPYPART        : Dispose screenpart",
                         "DRAWCOPYPART        : Dispose background",
                         "DRAWCOPYPART        : dispose imagePart"};
  std::string want;
  for (const char* l : lines) want += std::string("- ") + l + "\r\n";
  EXPECT_EQ(LogText(), want);
}

}  // namespace
}  // namespace blocktest
