// The colour window: placement of the bank panel, show and hide, picking a
// colour and a bank, the drag, and where the colour editor opens.
#include <gtest/gtest.h>

#include <vector>

#include "base/state.h"
#include "color_fixture.h"
#include "display/display_state.h"
#include "display/palette.h"
#include "panels/panel_state.h"

namespace cursor_test {
namespace {

class ColorWindowTest : public ColorFixture {
 protected:
  // The list panel's artwork at (px, py) of page 2 with the mark at
  // marker_y; the bank panel, drawn over it, is left out. The bank panel's
  // artwork at (bx, by).
  bool ListAt(int px, int py, int marker_y) {
    for (int y = 0; y < 137; ++y)
      for (int x = 0; x < 18; ++x) {
        const bool rows = x >= 1 && x <= 16 && (py + y == marker_y || py + y == marker_y + 8);
        const bool sides = (x == 1 || x == 16) && py + y >= marker_y && py + y <= marker_y + 8;
        const bool bank = px + x >= Panels().ColorWindow.BankX && px + x <= Panels().ColorWindow.BankX + 9 &&
                          py + y >= Panels().ColorWindow.BankY && py + y <= Panels().ColorWindow.BankY + 66;
        if (rows || sides || bank) continue;
        if (Pixel(2, px + x, py + y) != ListArt(x, y)) return false;
      }
    return FrameIs(2, px + 1, marker_y, px + 16, marker_y + 8, 15);
  }
  bool BankAt(int bx, int by) {
    for (int y = 0; y < 67; ++y)
      for (int x = 0; x < 10; ++x)
        if (Pixel(2, bx + x, by + y) != BankArt(x, y)) return false;
    return true;
  }
};

TEST_F(ColorWindowTest, InitMarksTheCurrentBankInTheArtwork) {
  EXPECT_FALSE(Panels().ColorWindow.Shown);
  EXPECT_EQ(Panels().ColorWindow.PanelUnder.Size, 18u * 137 + 4);
  EXPECT_EQ(Panels().ColorWindow.BankUnder.Size, 10u * 67 + 4);
  EXPECT_TRUE(FrameIs(0, 229, 99, 236, 107, 22));
  EXPECT_TRUE(FrameIs(0, 229, 115, 236, 123, 66));
  EXPECT_EQ(Panels().ColorWindow.BankX, 17);
  EXPECT_EQ(Panels().ColorWindow.BankY, 8);
}

// The bank panel goes over the list panel's last column, or left of it when
// it would pass column 255; it always starts 8 lines down.
TEST_F(ColorWindowTest, ShowPlacesTheBankPanelAndHidePutsThePictureBack) {
  struct Case {
    int16_t panel_x, panel_y, bank_x;
  } cases[] = {{0, 0, 17}, {229, 40, 246}, {230, 40, 221}, {232, 40, 223}, {238, 119, 229}};
  const auto before = Snapshot(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.panel_x);
    Panels().ColorWindow.PanelX = c.panel_x;
    Panels().ColorWindow.PanelY = c.panel_y;
    Base().CurrentColor = 133;
    Panels().ColorWindow.Show();
    EXPECT_TRUE(Panels().ColorWindow.Shown);
    EXPECT_EQ(Panels().ColorWindow.BankX, c.bank_x);
    EXPECT_EQ(Panels().ColorWindow.BankY, c.panel_y + 8);
    EXPECT_EQ(Panels().ColorWindow.MarkerY, c.panel_y + 48);
    // Drawn after the list panel, the bank panel covers its overlap.
    EXPECT_TRUE(BankAt(c.bank_x, c.panel_y + 8));
    EXPECT_EQ(Pixel(2, c.panel_x + 5, c.panel_y + 3), ListArt(5, 3));
    EXPECT_TRUE(FrameIs(2, c.panel_x + 1, c.panel_y + 48, c.panel_x + 16, c.panel_y + 56, 15));
    Panels().ColorWindow.Hide();
    EXPECT_FALSE(Panels().ColorWindow.Shown);
    EXPECT_TRUE(Changed(2, before).empty());
  }
}

// Catches a transparent restore: a picture pixel of value 0 (a PCX picture
// keeps its own values) must not keep the panel's artwork after Hide.
TEST_F(ColorWindowTest, HideRestoresPicturePixelsOfValueZero) {
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 30; ++x) SetPixel(2, x, y, 0);
  const auto before = Snapshot(2);
  Panels().ColorWindow.Show();
  Panels().ColorWindow.Hide();
  EXPECT_TRUE(Changed(2, before).empty());
}

TEST_F(ColorWindowTest, ShowAndHideKeepTheCursorAndTheCoordinatesWindow) {
  Base().MenuState = 0;
  SelectPage(0);
  Panels().CoordWindow.Init();
  SelectPage(2);
  PlaceCursor(60, 100);
  Panels().Mouse.Show(true);
  Panels().CoordWindow.Show();
  const auto with_both = Snapshot(2);
  Panels().ColorWindow.Show();
  EXPECT_TRUE(Panels().Mouse.Visible);
  EXPECT_TRUE(Panels().CoordWindow.Shown);
  Panels().ColorWindow.Hide();
  EXPECT_TRUE(Panels().Mouse.Visible);
  EXPECT_TRUE(Panels().CoordWindow.Shown);
  EXPECT_TRUE(Changed(2, with_both).empty());
}

TEST_F(ColorWindowTest, PickColorMovesTheMarkToTheSwatchUnderTheCursor) {
  Panels().ColorWindow.Show();
  Hold(9, 8 + 8 * 6 + 7, true, false);  // last line of swatch 6
  Panels().Mouse.Show(true);
  Panels().ColorWindow.PickColor();
  EXPECT_EQ(Base().CurrentColor, 134);
  EXPECT_EQ(Panels().ColorWindow.MarkerY, 56);
  EXPECT_TRUE(Panels().Mouse.Visible);
  Panels().Mouse.Show(false);
  EXPECT_TRUE(FrameIs(2, 1, 56, 16, 64, 15));
  // The old mark's lines are separators again, except the corners shared
  // with nothing: swatch 0's frame is all colour 6 now.
  EXPECT_TRUE(FrameIs(2, 1, 8, 16, 16, 6));
}

TEST_F(ColorWindowTest, AClickOnTheCurrentSwatchDrawsNothing) {
  Base().CurrentColor = 131;
  Panels().ColorWindow.Show();
  // A pixel of the mark that a redraw would set back to 15.
  SetPixel(2, 1, Panels().ColorWindow.MarkerY + 4, 99);
  Hold(4, 8 + 8 * 3, true, false);
  Panels().Mouse.Show(true);
  const auto before = Snapshot(2);
  Panels().ColorWindow.PickColor();
  EXPECT_EQ(Base().CurrentColor, 131);
  EXPECT_TRUE(Changed(2, before).empty());
  EXPECT_EQ(host_.retraces, 0u);  // and no wait for the release
}

// Banks are 8 lines of the panel each; lines 64 and 65 wrap to bank 0.
TEST_F(ColorWindowTest, PickBankTakesTheBankOfTheClickLine) {
  struct Case {
    int line, bank;
  } cases[] = {{0, 0}, {7, 0}, {8, 1}, {23, 2}, {63, 7}, {64, 0}, {65, 0}};
  Panels().ColorWindow.Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Start from another bank, so a wrong result shows.
    const int start = (c.bank + 3) % 8;
    Hold(20, static_cast<int16_t>(Panels().ColorWindow.BankY + 8 * start), true, false);
    Left(false);
    Panels().ColorWindow.PickBank();
    Hold(20, static_cast<int16_t>(Panels().ColorWindow.BankY + c.line), true, false);
    Left(false);
    Panels().ColorWindow.PickBank();
    EXPECT_EQ(Panels().ColorWindow.PaletteBase, 128 + 16 * c.bank);
    // In the artwork only the new bank's frame is marked (neighbouring
    // frames share a line with it).
    for (int b = 0; b < 8; ++b) {
      const ArtRect r = ArtBankMark(b);
      for (int x = r.X1; x <= r.X2; ++x)
        for (int y : {int(r.Y1), int(r.Y2)}) {
          const bool on = y == 99 + 8 * c.bank || y == 107 + 8 * c.bank;
          ASSERT_EQ(Pixel(0, x, y), on ? 22 : 66) << x << "," << y;
        }
      for (int y = r.Y1; y <= r.Y2; ++y)
        ASSERT_EQ(Pixel(0, r.X1, y), b == c.bank ? 22 : (y == 99 + 8 * c.bank || y == 107 + 8 * c.bank) ? 22 : 66);
    }
    for (int i = 0; i < 16; ++i) EXPECT_EQ(Pixel(0, 245, 63 + 8 * i), 128 + 16 * c.bank + i);
  }
  EXPECT_TRUE(Panels().ColorWindow.Shown);
}

TEST_F(ColorWindowTest, BankThreeKeepsTheColourNumber) {
  Base().CurrentColor = 133;  // colour 5 of bank 0
  Panels().ColorWindow.Show();
  const auto picture = Snapshot(2);
  Hold(20, static_cast<int16_t>(Panels().ColorWindow.BankY + 8 * 3 + 4), true, false);
  Left(false);
  Panels().ColorWindow.PickBank();
  EXPECT_EQ(Panels().ColorWindow.PaletteBase, 176);
  EXPECT_EQ(Base().CurrentColor, 181);
  EXPECT_TRUE(Panels().Mouse.Visible);
  Panels().Mouse.Show(false);
  // Redrawn from the changed artwork: the swatches of bank 3, the mark on 5.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(Pixel(2, 7, 11 + 8 * i), 176 + i);
  EXPECT_TRUE(FrameIs(2, 1, 48, 16, 56, 15));
  // The picture outside the window keeps its pixels.
  for (const auto& [x, y] : Changed(2, picture)) ASSERT_TRUE(x <= 26 && y <= 136) << x << "," << y;
}

// The corner follows the cursor and stops where the panel's last column and
// line are 255; the old place gets the picture back, and the mark is drawn
// at the new place only when the button is up.
TEST_F(ColorWindowTest, DragToTheBottomRightStopsAt238And119) {
  const auto before = Snapshot(2);
  Base().CurrentColor = 130;
  Panels().ColorWindow.Show();
  Hold(6, 3, true, false);  // on the handle
  Panels().Mouse.Show(true);
  std::vector<uint8_t> during;
  MoveTo(255, 255);
  Idle(3);
  // A step that only the clamp swallows: one more pass of the loop, which
  // draws the place the previous pass took.
  MoveBy(1, 1);
  Idle(3);
  Frame([&](pc::Machine&) { during = Snapshot(2); });
  Left(false);
  Idle(2);
  Panels().ColorWindow.PickColor();
  EXPECT_EQ(Panels().ColorWindow.PanelX, 238);
  EXPECT_EQ(Panels().ColorWindow.PanelY, 119);
  EXPECT_EQ(Panels().ColorWindow.BankX, 229);
  EXPECT_EQ(Panels().ColorWindow.BankY, 127);
  EXPECT_EQ(Panels().ColorWindow.MarkerY, 119 + 24);
  EXPECT_EQ(Base().CurrentColor, 130);
  EXPECT_EQ(Display().WorkPage, 2);
  // While the button was held the panel stood at its new place without a
  // mark (the clean artwork).
  ASSERT_FALSE(during.empty());
  EXPECT_EQ(during[(119 + 24) * 256 + 238 + 5], ListArt(5, 24));
  EXPECT_EQ(during[1 * 256 + 2], before[1 * 256 + 2]);
  EXPECT_EQ(during[50 * 256 + 20], before[50 * 256 + 20]);
  Panels().Mouse.Show(false);
  EXPECT_TRUE(ListAt(238, 119, 119 + 24));
  EXPECT_TRUE(BankAt(229, 127));
  Panels().ColorWindow.Hide();
  EXPECT_TRUE(Changed(2, before).empty());
}

// The corner one step past the last place that keeps the panel on the page
// is pulled back to it; one step before, it stays where the cursor is.
TEST_F(ColorWindowTest, DragClampsOnlyPastTheLastColumnAndLine) {
  struct Case {
    int16_t x, y, want_x, want_y;
  } cases[] = {{239, 120, 238, 119}, {237, 118, 237, 118}, {238, 119, 238, 119}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    Panels().ColorWindow.PanelX = 0;
    Panels().ColorWindow.PanelY = 0;
    Panels().ColorWindow.Show();
    Hold(6, 3, true, false);
    MoveTo(c.x, c.y);
    Idle(3);
    Left(false);
    Idle(2);
    Panels().ColorWindow.PickColor();
    EXPECT_EQ(Panels().ColorWindow.PanelX, c.want_x);
    EXPECT_EQ(Panels().ColorWindow.PanelY, c.want_y);
    Panels().ColorWindow.Hide();
  }
}

TEST_F(ColorWindowTest, DragWithoutMotionLeavesTheWindowWhereTheCornerIs) {
  Panels().ColorWindow.PanelX = 40;
  Panels().ColorWindow.PanelY = 30;
  Panels().ColorWindow.Show();
  const auto shown = Snapshot(2);
  Hold(40, 30, true, false);
  Left(false);
  Idle(2);
  Panels().ColorWindow.Drag();
  EXPECT_EQ(Panels().ColorWindow.PanelX, 40);
  EXPECT_EQ(Panels().ColorWindow.PanelY, 30);
  Panels().Mouse.Show(false);
  EXPECT_TRUE(Changed(2, shown).empty());
}

// Right of the list panel or left of it; 8 lines above the swatch, or at
// line 219 when it would pass line 255.
TEST_F(ColorWindowTest, EditColorPlacesTheEditor) {
  struct Case {
    int16_t panel_x, panel_y, mouse_y;
    int16_t x, y;
    uint8_t index;
  } cases[] = {
      {0, 0, 8, 18, 0, 128},           // swatch 0: y = PanelY
      {0, 0, 8 + 8 * 5 + 3, 18, 40, 133},
      {133, 20, 20 + 8 + 8 * 2, 151, 36, 130},  // 133 + 18 + 104 = 255: still right
      {134, 20, 20 + 8 + 8 * 2, 31, 36, 130},   // 256: left of the panel
      {238, 119, 119 + 8 + 8 * 15 + 7, 135, 219, 143},  // lowest swatch: last line on 255
      {0, 100, 100 + 8 + 8 * 14, 18, 212, 142},          // 212 + 36 = 248: stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mouse_y);
    Panels().ColorWindow.PanelX = c.panel_x;
    Panels().ColorWindow.PanelY = c.panel_y;
    Panels().ColorWindow.Show();
    const auto shown = Snapshot(2);
    Hold(static_cast<int16_t>(c.panel_x + 5), c.mouse_y, false, true);
    std::vector<uint8_t> open;
    Right(false);
    Idle(3);
    Frame([&](pc::Machine&) { open = Snapshot(2); });
    Right(true);
    Right(false);
    Idle(2);
    Panels().ColorWindow.EditColor();
    EXPECT_EQ(Panels().ColorEdit.EditX, c.x);
    EXPECT_EQ(Panels().ColorEdit.EditY, c.y);
    EXPECT_EQ(Panels().ColorEdit.EditIndex, c.index);
    // The editor's picture stood there, its preview in the entry.
    ASSERT_FALSE(open.empty());
    EXPECT_EQ(open[(c.y + 2) * 256 + c.x + 2], EditArt(2, 2));
    EXPECT_EQ(open[(c.y + 36) * 256 + c.x + 103], EditArt(103, 36));
    EXPECT_EQ(open[(c.y + 15) * 256 + c.x + 88], c.index);
    Panels().Mouse.Show(false);
    EXPECT_TRUE(Changed(2, shown).empty());
    Panels().ColorWindow.Hide();
  }
}

}  // namespace
}  // namespace cursor_test
