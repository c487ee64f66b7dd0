// The colour editor: levels read from the DAC and drawn as bars, the minus,
// plus and slider buttons, the DAC written at each change, and the picture
// and coordinates window put back when it closes.
#include <gtest/gtest.h>

#include <array>

#include "base/state.h"
#include "color_fixture.h"
#include "display/palette.h"
#include "panels/panel_state.h"

namespace cursor_test {
namespace {

constexpr int16_t kX = 50, kY = 60;  // where the tests open the editor
constexpr uint8_t kIndex = 140;

class ColorEditTest : public ColorFixture {
 protected:
  std::array<uint8_t, 3> Dac(uint8_t i) { return vga().Dac(i); }
  void Open(uint8_t r, uint8_t g, uint8_t b) {
    SetDacColor(kIndex, r, g, b);
    Hold(0, 200, false, false);
    Panels().ColorEdit.Init(kX, kY, kIndex);
  }
  // The bar with its top at editor line `top` shows `level` blocks of
  // `colour` on the erase colour.
  bool BarShows(int top, uint8_t colour, int level) {
    for (int y = kY + top; y < kY + top + 5; ++y)
      for (int x = kX + 27; x <= kX + 60; ++x) {
        const int k = (x - kX - 27) / 5;
        const bool block = k < level && (x - kX - 27) % 5 < 4;
        if (Pixel(2, x, y) != (block ? colour : 66)) return false;
      }
    return true;
  }
  // A right click that ends Run queued behind what is queued already, then
  // Run.
  void CloseAndRun() {
    Right(true);
    Idle(1);
    Right(false);
    Idle(2);
    Panels().ColorEdit.Run();
  }
  // One click of the left button at editor point (x, y), then a right click
  // that ends Run; the cursor is put there first.
  void ClickThenClose(int x, int y) {
    Hold(static_cast<int16_t>(kX + x), static_cast<int16_t>(kY + y), false, false);
    Idle(1);
    Left(true);
    Idle(1);
    Left(false);
    Idle(1);
    CloseAndRun();
  }
};

TEST_F(ColorEditTest, InitShowsTheEntryInLevelsAndFillsThePreview) {
  const auto before = Snapshot(2);
  Open(63, 30, 8);  // levels 7, 3 and 0
  EXPECT_EQ(Panels().ColorEdit.EditIndex, kIndex);
  EXPECT_EQ(Panels().ColorEdit.Red, 7);
  EXPECT_EQ(Panels().ColorEdit.Green, 3);
  EXPECT_EQ(Panels().ColorEdit.Blue, 0);
  EXPECT_EQ(Dac(kIndex), (std::array<uint8_t, 3>{63, 27, 0}));  // written back in levels
  Panels().Mouse.Show(false);
  EXPECT_TRUE(BarShows(6, 22, 7));
  EXPECT_TRUE(BarShows(16, 26, 3));
  EXPECT_TRUE(BarShows(26, 24, 0));
  for (int y = kPreviewY1; y <= kPreviewY2; ++y)
    for (int x = kPreviewX1; x <= kPreviewX2; ++x) ASSERT_EQ(Pixel(2, kX + x, kY + y), kIndex);
  EXPECT_EQ(Pixel(2, kX + kPreviewX1 - 1, kY + kPreviewY1), kRing);
  EXPECT_EQ(Pixel(2, kX + 3, kY + 2), EditArt(3, 2));
  for (const auto& [x, y] : Changed(2, before)) ASSERT_TRUE(x >= kX && x <= kX + 103 && y >= kY && y <= kY + 36);
}

// Every button from levels (2, 3, 4), three different levels so that a
// button that hands one bar's level to another shows; a slider gives
// (offset - 23) div 5, so its right end (offset 63) gives 8, clamped to 7.
TEST_F(ColorEditTest, EachButtonChangesItsLevel) {
  struct Case {
    const char* name;
    int x, y;
    int r, g, b;
  } cases[] = {
      {"red minus", 15, 8, 1, 3, 4},         {"red plus", 70, 8, 3, 3, 4},
      {"green minus", 11, 14, 2, 2, 4},      {"green plus", 76, 22, 2, 4, 4},
      {"blue minus", 22, 32, 2, 3, 3},       {"blue plus", 65, 24, 2, 3, 5},
      {"red slider left end", 23, 8, 0, 3, 4}, {"red slider right end", 63, 8, 7, 3, 4},
      {"green slider", 28, 18, 2, 1, 4},     {"blue slider", 62, 28, 2, 3, 7},
      {"between the rows", 40, 13, 2, 3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(18, 27, 36);
    ClickThenClose(c.x, c.y);
    EXPECT_EQ(Panels().ColorEdit.Red, c.r);
    EXPECT_EQ(Panels().ColorEdit.Green, c.g);
    EXPECT_EQ(Panels().ColorEdit.Blue, c.b);
    EXPECT_EQ(Dac(kIndex), (std::array<uint8_t, 3>{uint8_t(9 * c.r), uint8_t(9 * c.g), uint8_t(9 * c.b)}));
    Panels().Mouse.Show(false);
    EXPECT_TRUE(BarShows(6, 22, c.r));
    EXPECT_TRUE(BarShows(16, 26, c.g));
    EXPECT_TRUE(BarShows(26, 24, c.b));
    EXPECT_FALSE(Panels().HighlightOn);  // the minus and plus frames are gone with the button
    Panels().ColorEdit.Done();
  }
}

TEST_F(ColorEditTest, PlusAtLevelSevenStaysAndStillWritesTheDac) {
  Open(63, 18, 0);
  SetDacColor(kIndex, 1, 2, 3);  // changed behind the editor's back
  ClickThenClose(70, 8);
  EXPECT_EQ(Panels().ColorEdit.Red, 7);
  EXPECT_EQ(Dac(kIndex), (std::array<uint8_t, 3>{63, 18, 0}));
}

TEST_F(ColorEditTest, MinusAtLevelZeroStaysAtZero) {
  Open(0, 0, 8);
  ClickThenClose(15, 28);
  EXPECT_EQ(Panels().ColorEdit.Blue, 0);
  EXPECT_EQ(Dac(kIndex), (std::array<uint8_t, 3>{0, 0, 0}));
}

// A held minus steps once; a held slider follows the cursor at every pass,
// and the DAC shows each step before the button is released.
TEST_F(ColorEditTest, AMinusStepsOncePerClickASliderFollowsTheHeldButton) {
  Open(45, 45, 45);
  Hold(kX + 15, kY + 18, false, false);  // green minus
  Idle(1);
  Left(true);
  Idle(6);
  Left(false);
  Idle(1);
  MoveTo(kX + 30, kY + 28);  // blue slider, level 1
  Left(true);
  Idle(2);
  std::array<uint8_t, 3> mid{};
  Frame([&](pc::Machine& m) { mid = m.vga.Dac(kIndex); });
  MoveTo(kX + 55, kY + 28);  // level 6, the button still held
  Idle(2);
  std::array<uint8_t, 3> late{};
  Frame([&](pc::Machine& m) { late = m.vga.Dac(kIndex); });
  Left(false);
  Idle(1);
  CloseAndRun();
  EXPECT_EQ(Panels().ColorEdit.Green, 4);
  EXPECT_EQ(mid, (std::array<uint8_t, 3>{45, 36, 9}));
  EXPECT_EQ(late, (std::array<uint8_t, 3>{45, 36, 54}));
  EXPECT_EQ(Panels().ColorEdit.Blue, 6);
}

// Catches a second action from one click: a minus waits for the release, and
// the cursor may stand on a later button of the test order by then.
TEST_F(ColorEditTest, AClickReleasedOverAnotherButtonActsOnce) {
  Open(27, 27, 27);
  Hold(kX + 15, kY + 8, false, false);  // red minus
  Idle(1);
  Left(true);
  Idle(1);
  MoveTo(kX + 15, kY + 18);  // green minus
  Idle(1);
  Left(false);
  Idle(1);
  CloseAndRun();
  EXPECT_EQ(Panels().ColorEdit.Red, 2);
  EXPECT_EQ(Panels().ColorEdit.Green, 3);
}

// The picture under the editor comes back whole, pixel value 0 included (a
// transparent restore would leave the editor's artwork there), and the
// coordinates window that was shown is shown again.
TEST_F(ColorEditTest, DoneRestoresThePictureAndTheCoordinatesWindow) {
  for (int y = kY; y < kY + 20; ++y)
    for (int x = kX; x < kX + 104; ++x) SetPixel(2, x, y, 0);
  Base().MenuState = 0;
  SelectPage(0);
  Panels().CoordWindow.Init();
  SelectPage(2);
  Hold(0, 200, false, false);  // where Open puts it: the window shows the same numbers
  Panels().CoordWindow.Show();
  const auto before = Snapshot(2);
  Open(9, 9, 9);
  EXPECT_TRUE(Panels().ColorEdit.CoordWasShown);
  EXPECT_FALSE(Panels().CoordWindow.Shown);
  Panels().ColorEdit.Done();
  EXPECT_TRUE(Panels().CoordWindow.Shown);
  EXPECT_EQ(Panels().ColorEdit.EditArt.Pointer, nullptr);
  EXPECT_EQ(Panels().ColorEdit.EditUnder.Pointer, nullptr);
  Panels().Mouse.Show(false);
  EXPECT_TRUE(Changed(2, before).empty());
}

// Catches the preview fill running out of the editor: without the artwork
// the editor draws nothing, and the fill would repaint the picture's area
// around the preview point, beyond what closing the editor puts back.
TEST_F(ColorEditTest, ThePreviewFillStaysInsideTheEditor) {
  FillPage(0, 0);
  FillPage(2, 130);
  const auto before = Snapshot(2);
  Open(9, 9, 9);
  Panels().Mouse.Show(false);
  for (const auto& [x, y] : Changed(2, before)) ASSERT_TRUE(x >= kX && x <= kX + 103 && y >= kY && y <= kY + 36);
  Panels().ColorEdit.Done();
  Panels().Mouse.Show(false);
  EXPECT_TRUE(Changed(2, before).empty());
}

}  // namespace
}  // namespace cursor_test
