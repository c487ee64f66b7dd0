// The menu strip: the right-click state table with its display starts, the
// strip and option panels drawn into page 3, the option panels' buttons, and
// the main loop's clicks on the strip, the picture and the panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/state.h"
#include "display/display_state.h"
#include "display/pages.h"
#include "drawing/glyph_text.h"
#include "menu_fixture.h"
#include "panels/color_edit.h"
#include "panels/menu_panels.h"
#include "panels/panel_state.h"
#include "shell/piq.h"

namespace menu_test {
namespace {

using pc::MouseDevice;

class MenuTest : public MenuFixture {
 protected:
  // Pixels of page 3 lines 0..15 that are not the strip artwork with icon
  // `tool` XORed with colour 32 over its columns 0..14.
  int StripMismatches(int tool) {
    int bad = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 256; ++x) {
        const bool lit = x >= 16 * tool && x <= 16 * tool + 14;
        const uint8_t want = static_cast<uint8_t>(ArtPixel(x, y) ^ (lit ? ColorIconHighlight : 0));
        if (Pixel(3, x, y) != want) ++bad;
      }
    return bad;
  }

  // The panel picture of type t at page 3 columns 4..183, lines 20..40, on
  // the empty background of page 0 lines 16..59.
  static uint8_t PanelPixel(int t, int x, int y3) {
    if (t > 0 && x >= 4 && x <= 183 && y3 >= 20 && y3 <= 40) return ArtPixel(x - 4, 256 + 21 * (t - 1) + y3 - 20);
    return ArtPixel(x, y3);
  }
  // Where DrawPanelValues draws for type t (page 3 coordinates).
  static bool ValueArea(int t, int x, int y3) {
    if (t == PanelGrid)
      return (x >= 109 && x <= 142 && ((y3 >= 23 && y3 <= 27) || (y3 >= 33 && y3 <= 37))) ||
             (x >= 168 && x <= 171 && ((y3 >= 21 && y3 <= 27) || (y3 >= 32 && y3 <= 38)));
    if (t == PanelRepeat || t == PanelTransparent || t == PanelFill || t == PanelFilled)
      return x >= 7 && x <= 11 && ((y3 >= 24 && y3 <= 27) || (y3 >= 33 && y3 <= 36));
    return false;
  }

  // Opens the strip and expands it over icon `icon`, as two right clicks do.
  void OpenPanel(int icon) {
    PlaceCursor(128, 128);
    ToggleMenu();
    PlaceCursor(static_cast<int16_t>(16 * icon + 5), 262);
    ToggleMenu();
    ASSERT_EQ(Base().MenuState, 2);
    ASSERT_EQ(Panels().PanelTool, icon);
    host_.starts.clear();
  }

  // The radio mark of button `b` (0 top, 1 bottom) of a radio panel.
  uint8_t MarkAt(int b) { return Work(8, b == 0 ? 281 : 290); }

  bool GlyphAt(char c, int x, int y) {
    const int sx = 4 * (c - 33);
    for (int r = 0; r < 7; ++r)
      for (int i = 0; i < 4; ++i)
        if (Work(x + i, y + r) != ArtPixel(sx + i, 45 + r)) return false;
    return true;
  }
  // Blocks of the grid bar on line y that show colour 22.
  int LitBlocks(int y) {
    int n = 0;
    for (int i = 0; i < 7; ++i) {
      bool lit = true;
      for (int x = 109 + 5 * i; x <= 112 + 5 * i; ++x) lit = lit && Work(x, y) == ColorHighlight;
      if (lit) ++n;
      else
        for (int x = 109 + 5 * i; x <= 112 + 5 * i; ++x) EXPECT_EQ(Work(x, y), ColorErase) << x << "," << y;
    }
    return n;
  }
};

// Every transition of the strip's state table: the display start of each
// frame of the scroll, the new state and the coordinates window.
TEST_F(MenuTest, StateTableScrollsFrameByFrame) {
  struct Case {
    const char* name;
    int16_t from, y;
    uint8_t tool;
    int16_t to;
    std::vector<uint16_t> starts;
    bool coordinates;  // shown afterwards
    size_t waits;      // frames before the scroll
  };
  const Case cases[] = {
      {"closed: opens", 0, 128, 0, 1, Scroll(0, 8), false, 0},
      {"open, cursor on the picture: closes, tool 1 shows coordinates", 1, 200, 1, 0, Scroll(8, 0), true, 0},
      {"open, cursor on the picture: closes, tool 6 shows none", 1, 255, 6, 0, Scroll(8, 0), false, 0},
      // One poll sees the buttons up: the panel's values are drawn.
      {"open, cursor on the strip: expands", 1, 256, 0, 2, Scroll(9, 22), false, 1},
      {"expanded, cursor on the panel: collapses", 2, 290, 0, 1, Scroll(22, 8), false, 0},
      {"expanded, cursor on the picture: collapses", 2, 100, 0, 1, Scroll(22, 8), false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Boot(64);
    Base().CurrentTool = c.tool;
    if (c.from == 0) Panels().CoordWindow.Show();
    Base().MenuState = c.from;
    SetDisplayStart(MenuDisplayStart());
    PlaceCursor(40, c.y);
    Panels().Mouse.Show(true);
    host_.starts.clear();
    ToggleMenu();
    // Frames that pass before the scroll (the expanded panel waits for the
    // buttons to be up) show the old view.
    const uint16_t old_start = static_cast<uint16_t>(0x8000 + 64 * ViewTop[c.from]);
    ASSERT_GE(host_.starts.size(), c.starts.size());
    const size_t before = host_.starts.size() - c.starts.size();
    EXPECT_EQ(before, c.waits);
    EXPECT_EQ(std::vector<uint16_t>(host_.starts.begin() + before, host_.starts.end()), c.starts);
    for (size_t i = 0; i < before; ++i) EXPECT_EQ(host_.starts[i], old_start);
    EXPECT_EQ(Base().MenuState, c.to);
    EXPECT_EQ(Panels().CoordWindow.Shown, c.coordinates);
    EXPECT_EQ(Display().WorkPage, 2);
    EXPECT_TRUE(Panels().Mouse.Visible);
    // The cursor's vertical range follows the state: always the 256 lines
    // on the screen.
    mouse().AddMotion(0, 2000);
    Panels().Mouse.Poll();
    EXPECT_EQ(Panels().Mouse.Y, ViewBottom[c.to] + MenuHeight);
    mouse().AddMotion(0, -4000);
    Panels().Mouse.Poll();
    EXPECT_EQ(Panels().Mouse.Y, ViewTop[c.to]);
  }
}

TEST_F(MenuTest, OpeningCopiesTheStripAndHighlightsTheCurrentIcon) {
  PatternPage(3, 9);  // what a tool left in its back buffer
  Base().CurrentTool = 5;
  PlaceCursor(128, 128);
  ToggleMenu();
  EXPECT_EQ(StripMismatches(5), 0);
  EXPECT_EQ(Pixel(3, 95, 3), ArtPixel(95, 3));  // column 15 of the icon stays as drawn
  EXPECT_EQ(Pixel(3, 10, 16), PicturePixel(10, 16, 9));  // only lines 0..15 are copied
}

// Regression: with the coordinates window shown at the top, the clipped
// XOR skipped every icon under its columns, so the strip opened without a
// highlight and the next click lit two icons.
TEST_F(MenuTest, HighlightReachesIconsUnderTheCoordinatesWindow) {
  Panels().CoordWindow.Y = 0;
  Panels().CoordWindow.Show();
  Base().CurrentTool = 9;
  PlaceCursor(40, 128);
  ToggleMenu();
  EXPECT_EQ(StripMismatches(9), 0);
}

// Regression: a cursor at the bottom of the picture reaches into the strip's
// lines; left drawn while the strip was copied, its saved background (the
// old back buffer) was put back over the strip when it moved.
TEST_F(MenuTest, CursorNearTheBottomLeavesTheNewStripIntact) {
  PatternPage(3, 9);
  PlaceCursor(40, 255);
  Panels().Mouse.Show(true);
  ToggleMenu();
  mouse().AddMotion(60, -100);
  Panels().Mouse.Poll();
  Panels().Mouse.Show(false);
  EXPECT_EQ(StripMismatches(0), 0);
}

// Expanding over each icon: the empty background, the panel picture of its
// type, and the settings drawn in; icons without a panel show only the
// background.
TEST_F(MenuTest, ExpandingDrawsThePanelOfTheIconUnderTheCursor) {
  // The panel type of each icon, written out here so that a wrong entry of
  // the program's table shows.
  constexpr int kType[16] = {1, 2, 7, 7, 3, 6, 3, 0, 0, 5, 0, 0, 8, 0, 0, 4};
  PatternPage(3, 9);
  for (int icon = 0; icon < 16; ++icon) {
    SCOPED_TRACE(icon);
    const int t = kType[icon];
    Base().MenuState = 1;
    PlaceCursor(static_cast<int16_t>(16 * icon + 15), 270);
    ExpandMenu();
    EXPECT_EQ(Panels().PanelTool, icon);
    EXPECT_TRUE(Panels().Mouse.Visible);
    Panels().Mouse.Show(false);
    int bad = 0;
    for (int y3 = 16; y3 < 60; ++y3)
      for (int x = 0; x < 256; ++x)
        if (!ValueArea(t, x, y3) && Pixel(3, x, y3) != PanelPixel(t, x, y3)) ++bad;
    EXPECT_EQ(bad, 0);
  }
}

TEST_F(MenuTest, RadioMarksShowEachSetting) {
  struct Case {
    int icon;
    bool* setting;
  } cases[] = {{1, &Panels().RepeatLines}, {4, &Panels().TransparentCopy}, {6, &Panels().TransparentCopy}, {9, &Panels().FillChoice},
               {2, &Panels().FilledBox},   {3, &Panels().FilledBox}};
  for (const Case& c : cases) {
    for (bool v : {true, false}) {
      SCOPED_TRACE(::testing::Message() << "icon " << c.icon << " value " << v);
      *c.setting = v;
      Base().MenuState = 1;
      PlaceCursor(static_cast<int16_t>(16 * c.icon), 262);
      ExpandMenu();
      Panels().Mouse.Show(false);
      EXPECT_EQ(MarkAt(0), v ? kRadioOnValue : kRadioOffValue);
      EXPECT_EQ(MarkAt(1), v ? kRadioOffValue : kRadioOnValue);
      EXPECT_TRUE(Display().ClipOn);
      EXPECT_EQ(Display().PageLines, 256);
    }
  }
}

TEST_F(MenuTest, GridBarsAreClampedAndShowValuePlusOne) {
  struct Case {
    int16_t x, y;      // set before drawing
    int16_t gx, gy;    // stored afterwards
  } cases[] = {{0, 0, 0, 0}, {3, 6, 3, 6}, {8, 9, 7, 7}, {-1, -5, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    Panels().PanelTool = 0;
    Panels().GridX = c.x;
    Panels().GridY = c.y;
    DrawPanelValues();
    Panels().Mouse.Show(false);
    EXPECT_EQ(Panels().GridX, c.gx);
    EXPECT_EQ(Panels().GridY, c.gy);
    EXPECT_EQ(LitBlocks(279), c.gx);
    EXPECT_EQ(LitBlocks(283), c.gx);
    EXPECT_EQ(LitBlocks(293), c.gy);
    EXPECT_EQ(LitBlocks(289), c.gy);
    EXPECT_TRUE(GlyphAt(static_cast<char>('1' + c.gx), 168, 277));
    EXPECT_TRUE(GlyphAt(static_cast<char>('1' + c.gy), 168, 288));
  }
}

// Clicks in the grid panel through OptionPanel, which a right click ends.
TEST_F(MenuTest, GridButtonsAndSliders) {
  struct Case {
    const char* name;
    int16_t gx, gy;  // before
    int16_t x, y;    // the click
    int16_t drag1, drag2;  // columns moved in two steps with the button held
    int16_t want_x, want_y;
  } cases[] = {
      {"X minus", 3, 0, 98, 281, 0, 0, 2, 0},
      {"X minus at 0 stays 0", 0, 0, 93, 277, 0, 0, 0, 0},
      {"X plus", 3, 0, 150, 281, 0, 0, 4, 0},
      {"X plus at 7 stays 7", 7, 0, 158, 285, 0, 0, 7, 0},
      {"Y minus", 0, 5, 100, 291, 0, 0, 0, 4},
      {"Y plus", 0, 5, 147, 295, 0, 0, 0, 6},
      {"X slider left end", 5, 0, 107, 281, 0, 0, 0, 0},
      {"X slider", 0, 0, 125, 281, 0, 0, 3, 0},
      {"Y slider", 0, 0, 137, 291, 0, 0, 0, 6},
      // Held, the slider follows the cursor without a release: 1, 7 at
      // x = 146; at x = 150 the plus button, tried first, takes the press,
      // and 7 + 1 is stored as 7.
      {"X slider dragged to its right end", 0, 0, 112, 281, 34, 4, 7, 0},
      {"Y slider dragged", 0, 0, 107, 291, 10, 10, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Boot(64);
    Panels().GridX = c.gx;
    Panels().GridY = c.gy;
    OpenPanel(0);
    PlaceCursor(c.x, c.y);
    Button(MouseDevice::kLeft, true);
    Idle(2);
    if (c.drag1 != 0) {
      MoveBy(c.drag1, 0);
      Idle(1);
      MoveBy(c.drag2, 0);
      Idle(1);
    }
    Button(MouseDevice::kLeft, false);
    Idle(2);
    Button(MouseDevice::kRight, true);
    EXPECT_EQ(Run(OptionPanel), kReturned);
    EXPECT_EQ(Panels().GridX, c.want_x);
    EXPECT_EQ(Panels().GridY, c.want_y);
    EXPECT_FALSE(Panels().HighlightOn);  // the frame of a button is gone once it is released
    Panels().Mouse.Show(false);
    EXPECT_EQ(LitBlocks(281), c.want_x);
    EXPECT_EQ(LitBlocks(291), c.want_y);
    EXPECT_EQ(Base().MenuState, 2);
    EXPECT_TRUE(host_.starts.size() > 0 && host_.starts.back() == 0x8000 + 128 * PanelShown);
  }
}

TEST_F(MenuTest, SliderKeepsUpdatingWhileHeld) {
  OpenPanel(0);
  PlaceCursor(112, 281);
  Button(MouseDevice::kLeft, true);
  Idle(1);
  Frame([](pc::Machine&) { EXPECT_EQ(Panels().GridX, 1); });
  MoveBy(15, 0);
  Idle(1);
  Frame([](pc::Machine&) { EXPECT_EQ(Panels().GridX, 4); });  // still held
  Button(MouseDevice::kLeft, false);
  Button(MouseDevice::kRight, true);
  EXPECT_EQ(Run(OptionPanel), kReturned);
  EXPECT_EQ(Panels().GridX, 4);
}

TEST_F(MenuTest, RadioButtonsSetTheirSetting) {
  struct Case {
    int icon;
    bool PanelState::*setting;  // in the state of each boot
  } cases[] = {{1, &PanelState::RepeatLines},
               {4, &PanelState::TransparentCopy},
               {9, &PanelState::FillChoice},
               {2, &PanelState::FilledBox}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.icon);
    Boot(64);
    OpenPanel(c.icon);
    // The lower box sets 0, the upper one 1; their marks follow.
    PlaceCursor(9, 290);
    Click(MouseDevice::kLeft);
    Frame([&](pc::Machine&) {
      EXPECT_FALSE(Panels().*c.setting);
      Panels().Mouse.Show(false);
      EXPECT_EQ(MarkAt(1), kRadioOnValue);
      EXPECT_EQ(MarkAt(0), kRadioOffValue);
      Panels().Mouse.Show(true);
    });
    MoveBy(0, -9);
    Idle(1);
    Click(MouseDevice::kLeft);
    Button(MouseDevice::kRight, true);
    EXPECT_EQ(Run(OptionPanel), kReturned);
    EXPECT_TRUE(Panels().*c.setting);
    Panels().Mouse.Show(false);
    EXPECT_EQ(MarkAt(0), kRadioOnValue);
    EXPECT_EQ(MarkAt(1), kRadioOffValue);
  }
}

// Icons 7, 8 and 10..14 have no panel, and icon 5's panel has no buttons:
// clicks on them change no setting and draw nothing.
TEST_F(MenuTest, PanelWithoutButtonsTakesNoClicks) {
  for (int icon : {5, 7, 8, 10, 11, 12, 13, 14}) {
    SCOPED_TRACE(icon);
    Boot(64);
    OpenPanel(icon);
    Panels().Mouse.Show(false);
    const auto before = Snapshot(3);
    Panels().Mouse.Show(true);
    for (int16_t x : {8, 100, 150, 170}) {
      PlaceCursor(x, 285);
      Click(MouseDevice::kLeft);
    }
    Button(MouseDevice::kRight, true);
    EXPECT_EQ(Run(OptionPanel), kReturned);
    Panels().Mouse.Show(false);
    EXPECT_EQ(Snapshot(3), before);
    EXPECT_TRUE(Panels().RepeatLines && Panels().FilledBox && Panels().TransparentCopy && Panels().FillChoice);
    EXPECT_EQ(Panels().GridX, 0);
  }
}

// The panel loop takes presses from line 273 down: held on line 272 the
// left button ends it at once; held on line 273, away from every button, it
// is taken (and waited on until the release).
TEST_F(MenuTest, OptionPanelTakesPressesFromLine273Down) {
  for (int16_t y : {272, 273}) {
    SCOPED_TRACE(y);
    Boot(64);
    Panels().Mouse.Show(true);
    OpenPanel(1);
    PlaceCursor(60, y);
    Button(MouseDevice::kLeft, true);
    Idle(3);
    Stop();
    EXPECT_EQ(Run(OptionPanel), y == 272 ? kReturned : kStopped);
    EXPECT_TRUE(Panels().RepeatLines);
    EXPECT_EQ(Base().MenuState, 2);
  }
}

TEST_F(MenuTest, ScrollRangesOutsideTheirOrderDoNothing) {
  RevealStrip(9, 8);
  ConcealStrip(8, 9);
  EXPECT_TRUE(host_.starts.empty());
  RevealStrip(3, 3);
  ConcealStrip(0, 0);
  EXPECT_EQ(host_.starts, (std::vector<uint16_t>{0x8000 + 3 * 128, 0x8000}));
}

// ---------------------------------------------------------------------------
// Through the main loop

class MenuLoopTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    Panels().Mouse.Show(true);
    PlaceCursor(128, 128);
    ToggleMenu();  // the program starts with the strip open
    host_.starts.clear();
  }
};

TEST_F(MenuLoopTest, ClickOnTheStripChoosesTheIconAndClosesIt) {
  for (int16_t from : {1, 2}) {
    SCOPED_TRACE(from);
    Boot(64);
    Panels().Mouse.Show(true);
    if (from == 2) {
      OpenPanel(0);
    } else {
      PlaceCursor(128, 128);
      ToggleMenu();
    }
    host_.starts.clear();
    PlaceCursor(3 * 16 + 9, from == 2 ? 270 : 262);
    Click(MouseDevice::kLeft);
    Stop();
    EXPECT_EQ(Run(MainLoop), kStopped);
    EXPECT_EQ(Base().CurrentTool, 3);
    EXPECT_EQ(Base().MenuState, 0);
    EXPECT_TRUE(Panels().CoordWindow.Shown);
    const std::vector<uint16_t> close = Scroll(from == 2 ? PanelShown : StripShown, 0);
    ASSERT_GE(host_.starts.size(), close.size());
    // After the release, the scroll, then page 2 from its first line.
    const auto it = std::search(host_.starts.begin(), host_.starts.end(), close.begin(), close.end());
    EXPECT_NE(it, host_.starts.end());
    EXPECT_EQ(host_.starts.back(), 0x8000);
    Panels().Mouse.Show(false);
    EXPECT_EQ(StripMismatches(3), 0);  // the highlight moved
  }
}

TEST_F(MenuLoopTest, ClickOnThePictureOnlyClosesTheStrip) {
  Base().CurrentTool = 1;  // the line tool would draw on a click
  Panels().Mouse.Show(false);
  const auto picture = Snapshot(2);
  Panels().Mouse.Show(true);
  PlaceCursor(60, 100);
  Click(MouseDevice::kLeft);
  Stop();
  EXPECT_EQ(Run(MainLoop), kStopped);
  EXPECT_EQ(Base().MenuState, 0);
  EXPECT_EQ(Base().CurrentTool, 1);
  EXPECT_EQ(host_.starts.back(), 0x8000);
  Panels().Mouse.Show(false);
  Panels().CoordWindow.Hide();
  EXPECT_EQ(Snapshot(2), picture);
}

TEST_F(MenuLoopTest, RightClicksWalkTheStates) {
  // On the strip: expand; again: collapse; on the picture: close; again: open.
  PlaceCursor(16 * 15 + 2, 262);
  Click(MouseDevice::kRight);
  Frame([](pc::Machine&) { EXPECT_EQ(Base().MenuState, 2); });
  Click(MouseDevice::kRight);
  Frame([](pc::Machine&) { EXPECT_EQ(Base().MenuState, 1); });
  MoveBy(0, -100);
  Idle(1);
  Click(MouseDevice::kRight);
  Frame([](pc::Machine&) { EXPECT_EQ(Base().MenuState, 0); });
  Click(MouseDevice::kRight);
  Stop();
  EXPECT_EQ(Run(MainLoop), kStopped);
  EXPECT_EQ(Base().MenuState, 1);
  EXPECT_EQ(Panels().PanelTool, 15);
  EXPECT_EQ(host_.starts.back(), 0x8000 + 128 * StripShown);
}

// With the strip hidden, a left click goes to the colour list in
// (PanelX, PanelY)-(PanelX + 16, PanelY + 135), then to the bank panel in
// (BankX, BankY)-(BankX + 8, BankY + 65), else to the tool (icon 6: none);
// a right click opens the colour editor over (PanelX, PanelY + 8)-(PanelX +
// 17, PanelY + 135) and the strip anywhere else.
TEST_F(MenuLoopTest, ClicksWithTheStripHiddenFindTheColourWindowByItsRectangles) {
  const struct {
    const char* what;
    int16_t x, y;
    bool right;
    uint16_t base;    // PaletteBase afterwards
    uint8_t colour;   // CurrentColor afterwards
    int16_t state;    // MenuState once the first click is done
    int edit_index;   // entry the editor opened on, -1: none
  } cases[] = {
      {"list, last column", 16, 50, false, 128, 133, 0, -1},
      {"bank, last column", 25, 30, false, 160, 160, 0, -1},
      {"right of the bank panel's last column", 26, 30, false, 128, 128, 0, -1},
      {"right of the list, below the bank panel", 17, 100, false, 128, 128, 0, -1},
      {"right click, list panel's last column", 17, 20, true, 128, 128, 0, 129},
      {"right click, lowest swatch's last line", 5, 135, true, 128, 128, 0, 143},
      {"right click right of the list", 18, 100, true, 128, 128, 1, -1},
      {"right click on the handle", 5, 7, true, 128, 128, 1, -1},
      {"right click on the panel's last line", 5, 136, true, 128, 128, 1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Boot(64);
    SelectPage(0);
    Panels().ColorWindow.Init();
    SelectPage(2);
    Base().CurrentTool = 6;
    Panels().Mouse.Show(true);
    Panels().ColorWindow.Show();
    PlaceCursor(c.x, c.y);
    Click(c.right ? MouseDevice::kRight : MouseDevice::kLeft);
    int16_t state = -1;
    int edit_index = -1;
    Frame([&](pc::Machine&) {
      state = Base().MenuState;
      if (Panels().ColorEdit.EditArt.Pointer != nullptr) edit_index = Panels().ColorEdit.EditIndex;
    });
    // A second right click closes the editor (or the strip) again.
    if (c.right) Click(MouseDevice::kRight);
    Stop();
    EXPECT_EQ(Run(MainLoop), kStopped);
    EXPECT_EQ(state, c.state);
    EXPECT_EQ(edit_index, c.edit_index);
    EXPECT_EQ(Panels().ColorWindow.PaletteBase, c.base);
    EXPECT_EQ(Base().CurrentColor, c.colour);
    EXPECT_EQ(Panels().ColorEdit.EditArt.Pointer, nullptr);
  }
}

// A click at line 272 in state 2 enters OptionPanel, which takes only lines
// from 273 down and so ends at once: nothing changes, the panel stays open.
TEST_F(MenuLoopTest, ClickOnLine272EndsThePanelLoopAtOnce) {
  PlaceCursor(16 * 1 + 2, 262);
  ToggleMenu();
  ASSERT_EQ(Base().MenuState, 2);
  host_.starts.clear();
  Panels().Mouse.Show(false);
  const auto panel = Snapshot(3);
  Panels().Mouse.Show(true);
  PlaceCursor(8, 272);  // the top line of the panel, above RepeatLines' first box
  Click(MouseDevice::kLeft);
  Stop();
  EXPECT_EQ(Run(MainLoop), kStopped);
  EXPECT_EQ(Base().MenuState, 2);
  EXPECT_TRUE(Panels().RepeatLines);
  for (uint16_t s : host_.starts) ASSERT_EQ(s, 0x8000 + 128 * PanelShown);
  Panels().Mouse.Show(false);
  EXPECT_EQ(Snapshot(3), panel);
}

// The quit button of icon 15's panel asks the quit question; yes ends the
// main loop, no leaves the program running with the picture as it was.
TEST_F(MenuLoopTest, QuitPanelAsksTheQuitQuestion) {
  for (bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "yes" : "no");
    Boot(64);
    Panels().Mouse.Show(true);
    OpenPanel(15);
    Panels().Mouse.Show(false);
    const auto picture = Snapshot(2);
    Panels().Mouse.Show(true);
    PlaceCursor(170, 286);  // the quit button
    Click(MouseDevice::kLeft);
    // The dialog stands 80 lines below the first line on the screen (44):
    // yes at (105..126, 160..168), no at (137..158, 160..168).
    MoveBy(yes ? 115 - 170 : 145 - 170, 164 - 286);
    Idle(1);
    Click(MouseDevice::kLeft);
    if (!yes) {
      Button(MouseDevice::kRight, true);
      Idle(2);
      Button(MouseDevice::kRight, false);
      Idle(2);
      Stop();
    }
    EXPECT_EQ(Run(MainLoop), yes ? kReturned : kStopped);
    EXPECT_EQ(Base().LastKey, yes ? 27 : 0xFFFF);
    Panels().Mouse.Show(false);
    EXPECT_EQ(Snapshot(2), picture);
  }
}

}  // namespace
}  // namespace menu_test
