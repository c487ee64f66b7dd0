// The zoom window: the four renderers against a plain reference, the view's
// limits, the re-parking thresholds, painting a pixel from the view, the
// factor changes, the grid switch, the palette row, the arrows' timing and
// the cursor's jump with the window, follow mode, the slide-in, and no trace
// of window or frame once it is closed.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include "base/state.h"
#include "color_fixture.h"
#include "display/artwork.h"
#include "panels/color_edit.h"
#include "panels/panel_state.h"
#include "panels/zoom_window.h"

namespace cursor_test {
namespace {

constexpr uint8_t kGrid = 66;
constexpr uint8_t kUnwritten = 3;  // what the view holds before a render in the reference tests

struct Magnification {
  uint8_t factor, view, shift;
  void (*render)();
};
constexpr Magnification kMagnifications[] = {
    {2, 48, 1, RenderZoom2}, {4, 24, 2, RenderZoom4}, {8, 12, 3, RenderZoom8}, {16, 6, 4, RenderZoom16}};

class ZoomWindowTest : public ColorFixture {
 protected:
  void SetUp() override {
    ColorFixture::SetUp();
    MakeZoomArt();
    picture_ = Snapshot(2);
    Panels().ColorWindow.Show();
    screen_ = Snapshot(2);
  }
  void TearDown() override {
    ColorFixture::TearDown();
  }

  // The window's stand-in picture keeps the page-0 pattern, with the view
  // and the palette row's mark lines in the grid colour as in the artwork.
  void MakeZoomArt() {
    const int ax = ArtZoomWindow.X1, ay = ArtZoomWindow.Y1;
    for (int y = ZoomViewY1; y <= ZoomViewY2; ++y)
      for (int x = ZoomViewX1; x <= ZoomViewX2; ++x) SetPixel(0, ax + x, ay + y, kGrid);
    for (int c = 0; c < 16; ++c) {
      const int x1 = ZoomMarkX(c), x2 = ZoomMarkX(c + 1);
      for (int x = x1; x <= x2; ++x) {
        SetPixel(0, ax + x, ay + ZoomMarkY1, kGrid);
        SetPixel(0, ax + x, ay + ZoomMarkY2, kGrid);
      }
      for (int y = ZoomMarkY1; y <= ZoomMarkY2; ++y) {
        SetPixel(0, ax + x1, ay + y, kGrid);
        SetPixel(0, ax + x2, ay + y, kGrid);
      }
    }
  }
  uint8_t Art(int x, int y) { return Pixel(0, ArtZoomWindow.X1 + x, ArtZoomWindow.Y1 + y); }
  // The colour window drawn again for the bank that starts at `base` and
  // the drawing colour `current`.
  static void ShowColourWindow(uint16_t base, uint8_t current) {
    Panels().ColorWindow.Hide();
    Panels().ColorWindow.PaletteBase = base;
    Base().CurrentColor = current;
    Panels().ColorWindow.Show();
  }
  // An art pixel of the palette row as the window shows it: bank 0's
  // colours become those of the bank that starts at `base`.
  static uint8_t InBank(uint8_t art, int base) {
    const bool bank0 = art >= FirstPictureColor && art < FirstPictureColor + 16;
    return bank0 ? static_cast<uint8_t>(art - FirstPictureColor + base) : art;
  }

  static int16_t WX(int x) { return static_cast<int16_t>(Panels().ZoomWindow.ZoomX + x); }
  static int16_t WY(int y) { return static_cast<int16_t>(ZoomRunY + y); }  // where Run puts the window

  // The window's state for a factor, as SetFactor leaves it.
  static void UseFactor(const Magnification& m) {
    Panels().ZoomWindow.Factor = m.factor;
    Panels().ZoomWindow.ViewW = Panels().ZoomWindow.ViewH = m.view;
    Panels().ZoomWindow.FactorShift = m.shift;
    Panels().ZoomWindow.Renderer = m.render;
  }
  static const Magnification& FactorEntry(uint8_t f) {
    for (const Magnification& m : kMagnifications)
      if (m.factor == f) return m;
    return kMagnifications[1];
  }

  // What the view must show of `picture` (a page snapshot): each source
  // pixel a Factor x Factor cell, and with the grid on the pixels no
  // renderer writes keep `unwritten`, except the last column of a 16x cell,
  // which the renderer sets to the grid colour.
  uint8_t ExpectedView(const std::vector<uint8_t>& picture, int vx, int vy, uint8_t unwritten) {
    const TZoomWindow& z = Panels().ZoomWindow;
    const int f = z.Factor, c = vx / f, r = vy / f, i = vx % f, j = vy % f;
    const uint8_t source = picture[(z.ViewY + r) * 256 + z.ViewX + c];
    if (!z.Grid) return source;
    if (f == 2) return i == 0 && j == 0 ? source : unwritten;
    if (j == f - 1) return unwritten;
    if (i == f - 1) return f == 16 ? kGrid : unwritten;
    return source;
  }
  // The first view pixel that differs from the reference, or none.
  ::testing::AssertionResult ViewMatches(const std::vector<uint8_t>& picture, uint8_t unwritten) {
    for (int vy = 0; vy < 96; ++vy)
      for (int vx = 0; vx < 96; ++vx) {
        const uint8_t want = ExpectedView(picture, vx, vy, unwritten);
        const uint8_t got = Pixel(2, WX(ZoomViewX1 + vx), WY(ZoomViewY1 + vy));
        if (got != want)
          return ::testing::AssertionFailure() << "view pixel (" << vx << ", " << vy << ") is " << int(got)
                                               << ", expected " << int(want);
      }
    return ::testing::AssertionSuccess();
  }
  static bool InWindow(int x, int y) {
    return x >= Panels().ZoomWindow.ZoomX && x <= Panels().ZoomWindow.ZoomX + 103 && y >= ZoomRunY && y <= ZoomRunY + 156;
  }
  // The window art at its place, the view and the palette row's marks left out.
  ::testing::AssertionResult WindowAt(uint8_t zoom_x) {
    for (int y = 0; y < ZoomHeight; ++y)
      for (int x = 0; x < ZoomWidth; ++x) {
        const bool view = x >= ZoomViewX1 && x <= ZoomViewX2 && y >= ZoomViewY1 && y <= ZoomViewY2;
        const bool marks = y >= ZoomMarkY1 && y <= ZoomMarkY2 && x >= ZoomMarkX(0) && x <= ZoomMarkX(16);
        if (view || marks) continue;
        if (Pixel(2, zoom_x + x, ZoomRunY + y) != Art(x, y))
          return ::testing::AssertionFailure() << "window pixel (" << x << ", " << y << ")";
      }
    return ::testing::AssertionSuccess();
  }
  // The view frame on the picture (corners untouched by the XOR frame).
  bool FrameShown() {
    const TZoomWindow& z = Panels().ZoomWindow;
    const int x1 = z.ViewX, y1 = z.ViewY, x2 = x1 + z.ViewW - 1, y2 = y1 + z.ViewH - 1;
    for (int x = x1 + 1; x < x2; ++x)
      if (Pixel(2, x, y1) != (picture_[y1 * 256 + x] ^ 15) || Pixel(2, x, y2) != (picture_[y2 * 256 + x] ^ 15))
        return false;
    for (int y = y1 + 1; y < y2; ++y)
      if (Pixel(2, x1, y) != (picture_[y * 256 + x1] ^ 15) || Pixel(2, x2, y) != (picture_[y * 256 + x2] ^ 15))
        return false;
    return true;
  }

  // The cursor at window point (x, y) with no button down.
  void HoldAt(int x, int y) { Hold(WX(x), WY(y), false, false); }
  // Opens the window as Run does, without the slide.
  void Open() {
    Hold(60, 30, false, false);
    Panels().ZoomWindow.Open(false);
  }
  // A right click outside the palette row, queued behind what is queued.
  void CloseClick() {
    Right(true);
    Idle(1);
    Right(false);
  }

  std::vector<uint8_t> picture_;  // page 2 before the colour window was shown
  std::vector<uint8_t> screen_;   // page 2 with the colour window, before the zoom window
};

// Every renderer, grid on and off, over views at every plane offset on both
// sides of the window, against the cell-by-cell reference; nothing outside
// the view is written.
TEST_F(ZoomWindowTest, RenderersMatchThePlainReference) {
  std::mt19937 rng(12);
  for (const Magnification& m : kMagnifications)
    for (uint8_t grid = 0; grid <= 1; ++grid) {
      UseFactor(m);
      Panels().ZoomWindow.Grid = grid;
      Panels().ZoomWindow.ZoomY = ZoomRunY;
      for (int n = 0; n < 12; ++n) {
        SCOPED_TRACE(testing::Message() << "factor " << int(m.factor) << " grid " << int(grid) << " view " << n);
        Panels().ZoomWindow.ZoomX = n % 2 ? ZoomRightX : ZoomLeftX;
        const int max = 256 - m.view;
        const int corners[4][2] = {{0, 0}, {max, 0}, {0, max}, {max, max}};
        do {
          if (n < 4) {
            Panels().ZoomWindow.ViewX = static_cast<int16_t>(corners[n][0]);
            Panels().ZoomWindow.ViewY = static_cast<int16_t>(corners[n][1]);
          } else {
            Panels().ZoomWindow.ViewX = static_cast<int16_t>(rng() % (max + 1));
            Panels().ZoomWindow.ViewY = static_cast<int16_t>(rng() % (max + 1));
          }
          // Views that lie under the window are re-parked before a render.
          const bool clear = Panels().ZoomWindow.ViewY + m.view <= ZoomRunY ||
                             Panels().ZoomWindow.ViewX + m.view <= Panels().ZoomWindow.ZoomX ||
                             Panels().ZoomWindow.ViewX > Panels().ZoomWindow.ZoomX + 103;
          if (clear) break;
          if (n < 4) Panels().ZoomWindow.ZoomX = static_cast<uint8_t>(ZoomLeftX + ZoomRightX - Panels().ZoomWindow.ZoomX);
        } while (n >= 4);
        for (int y = 0; y < 256; ++y)
          for (int x = 0; x < 256; ++x) SetPixel(2, x, y, static_cast<uint8_t>(128 + rng() % 128));
        for (int y = ZoomViewY1; y <= ZoomViewY2; ++y)
          for (int x = ZoomViewX1; x <= ZoomViewX2; ++x) SetPixel(2, WX(x), WY(y), kUnwritten);
        const auto before = Snapshot(2);
        m.render();
        ASSERT_TRUE(ViewMatches(before, kUnwritten));
        for (const auto& [x, y] : Changed(2, before))
          ASSERT_TRUE(x >= WX(ZoomViewX1) && x <= WX(ZoomViewX2) && y >= WY(ZoomViewY1) && y <= WY(ZoomViewY2))
              << x << ", " << y;
      }
    }
}

// A record whose view size does not match the renderer (255 x 255 at 16x)
// still gets a view of whole cells and nothing written outside it.
TEST_F(ZoomWindowTest, ARendererStaysInTheViewWhateverTheRecordSays) {
  for (const Magnification& m : kMagnifications) {
    SCOPED_TRACE(int(m.factor));
    UseFactor(m);
    Panels().ZoomWindow.ViewW = Panels().ZoomWindow.ViewH = 255;
    Panels().ZoomWindow.ZoomY = ZoomRunY;
    const auto before = Snapshot(2);
    m.render();
    for (const auto& [x, y] : Changed(2, before))
      ASSERT_TRUE(x >= WX(ZoomViewX1) && x <= WX(ZoomViewX2) && y >= WY(ZoomViewY1) && y <= WY(ZoomViewY2))
          << x << ", " << y;
  }
}

TEST_F(ZoomWindowTest, TheViewStaysOnThePage) {
  struct Case {
    uint8_t factor;
    int16_t x, y, view_x, view_y;
  } cases[] = {
      {2, 300, 300, 208, 208}, {2, 208, 208, 208, 208}, {2, 209, 209, 208, 208}, {2, -7, -1, 0, 0},
      {4, 300, 300, 232, 232}, {8, 300, 300, 244, 244}, {16, 250, 250, 250, 250}, {16, -32768, 32767, 0, 250},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "factor " << int(c.factor) << " at " << c.x << ", " << c.y);
    Panels().ZoomWindow = TZoomWindow{};
    Panels().ZoomWindow.Factor = c.factor;
    Open();
    Panels().ZoomWindow.SetView(c.x, c.y);
    EXPECT_EQ(Panels().ZoomWindow.ViewX, c.view_x);
    EXPECT_EQ(Panels().ZoomWindow.ViewY, c.view_y);
    Panels().Mouse.Show(false);
    EXPECT_TRUE(ViewMatches(picture_, kGrid));
    EXPECT_TRUE(FrameShown());
    Panels().ZoomWindow.Close();
  }
}

// From a last line of 98 (one above the window) on, the window keeps to the
// side the rectangle leaves free; a rectangle that ends on line 97 or above
// never moves it.
TEST_F(ZoomWindowTest, TheWindowChangesSidesAtTheThresholds) {
  struct Case {
    const char* name;
    uint8_t factor, start;
    int16_t x, y;
    uint8_t zoom_x;
  } cases[] = {
      {"2x right, 105, last line 98", 2, ZoomRightX, 105, 51, ZoomLeftX},
      {"2x right, 104", 2, ZoomRightX, 104, 51, ZoomRightX},
      {"2x right, 105, last line 97", 2, ZoomRightX, 105, 50, ZoomRightX},
      {"2x right, clamped to 208", 2, ZoomRightX, 300, 300, ZoomLeftX},
      {"2x left, 105", 2, ZoomLeftX, 105, 60, ZoomLeftX},
      {"2x left, 104", 2, ZoomLeftX, 104, 60, ZoomLeftX},
      {"2x left, 103, the window's last column", 2, ZoomLeftX, 103, 60, ZoomRightX},
      {"2x left, 0", 2, ZoomLeftX, 0, 200, ZoomRightX},
      {"2x left, 0, last line 97", 2, ZoomLeftX, 0, 50, ZoomLeftX},
      {"4x right, 129, last line 98", 4, ZoomRightX, 129, 75, ZoomLeftX},
      {"4x right, 128", 4, ZoomRightX, 128, 75, ZoomRightX},
      {"4x right, last line 97", 4, ZoomRightX, 200, 74, ZoomRightX},
      {"16x right, 147, last line 98", 16, ZoomRightX, 147, 93, ZoomLeftX},
      {"16x right, 146", 16, ZoomRightX, 146, 93, ZoomRightX},
      {"16x right, last line 97", 16, ZoomRightX, 250, 92, ZoomRightX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Panels().ZoomWindow = TZoomWindow{};
    Panels().ZoomWindow.Factor = c.factor;
    Panels().ZoomWindow.ZoomX = c.start;
    Open();
    ASSERT_EQ(Panels().ZoomWindow.ZoomX, c.start);
    Panels().ZoomWindow.SetView(c.x, c.y);
    EXPECT_EQ(Panels().ZoomWindow.ZoomX, c.zoom_x);
    Panels().Mouse.Show(false);
    EXPECT_TRUE(WindowAt(c.zoom_x));
    EXPECT_TRUE(ViewMatches(picture_, kGrid));
    EXPECT_TRUE(FrameShown());
    // The old place has its picture back.
    for (int y = ZoomRunY; y < 256; ++y)
      for (int x = 0; x < 256; ++x)
        if (!InWindow(x, y) && !(x >= Panels().ZoomWindow.ViewX && x < Panels().ZoomWindow.ViewX + Panels().ZoomWindow.ViewW &&
                                 y >= Panels().ZoomWindow.ViewY && y < Panels().ZoomWindow.ViewY + Panels().ZoomWindow.ViewH)) {
          ASSERT_EQ(Pixel(2, x, y), picture_[y * 256 + x]) << x << ", " << y;
        }
    Panels().ZoomWindow.Close();
    Panels().Mouse.Show(false);
    EXPECT_TRUE(Changed(2, screen_).empty());
  }
}

// A click at window point (4 + F c + F - 1, 20 + F r) paints picture pixel
// (ViewX + c, ViewY + r) and its cell as the renderer would draw it.
TEST_F(ZoomWindowTest, AClickInTheViewPaintsThePixelUnderIt) {
  struct Case {
    uint8_t factor, grid;
    int c, r;
  } cases[] = {
      {4, 1, 0, 0}, {4, 1, 5, 7}, {4, 1, 23, 23}, {4, 0, 5, 7}, {2, 1, 30, 11},
      {2, 0, 47, 47}, {8, 1, 3, 9}, {16, 1, 2, 3}, {16, 0, 5, 0},
  };
  constexpr uint8_t kColour = 133;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "factor " << int(c.factor) << " grid " << int(c.grid) << " cell " << c.c
                                    << ", " << c.r);
    Panels().ZoomWindow = TZoomWindow{};
    Panels().ZoomWindow.Factor = c.factor;
    Panels().ZoomWindow.Grid = c.grid;
    Panels().ZoomWindow.ViewX = 30;
    Panels().ZoomWindow.ViewY = 10;
    Base().CurrentColor = kColour;
    Open();
    Panels().Mouse.Show(false);
    const auto before = Snapshot(2);
    const int f = c.factor;
    const int16_t mx = WX(4 + f * c.c + f - 1), my = WY(20 + f * c.r);
    Panels().ZoomWindow.EditPixel(mx, my);
    Panels().Mouse.Show(false);
    std::set<Point> expected{{30 + c.c, 10 + c.r}};
    const int cell = c.grid ? f - 1 : f;
    for (int j = 0; j < (f == 2 && c.grid ? 1 : cell); ++j)
      for (int i = 0; i < (f == 2 && c.grid ? 1 : cell); ++i)
        expected.insert({WX(4 + f * c.c + i), WY(20 + f * c.r + j)});
    for (const Point& p : expected) EXPECT_EQ(Pixel(2, p.first, p.second), kColour) << p.first << ", " << p.second;
    for (const Point& p : Changed(2, before)) EXPECT_TRUE(expected.count(p)) << p.first << ", " << p.second;
    EXPECT_TRUE(FrameShown());
    Panels().ZoomWindow.Close();
    SetPixel(2, 30 + c.c, 10 + c.r, picture_[(10 + c.r) * 256 + 30 + c.c]);
  }
}

// The top-left corner stays where it was; only a size that no longer fits
// moves it back onto the page.
TEST_F(ZoomWindowTest, AFactorChangeKeepsOrClampsTheCorner) {
  struct Case {
    uint8_t from, to;
    int16_t x, y, view_x, view_y;
  } cases[] = {
      {2, 16, 100, 40, 100, 40}, {16, 2, 250, 10, 208, 10}, {16, 2, 250, 250, 208, 208},
      {4, 8, 232, 0, 232, 0},    {8, 4, 244, 244, 232, 232}, {16, 4, 7, 3, 7, 3},
  };
  for (const Case& c : cases) {
    for (uint8_t grid = 0; grid <= 1; ++grid) {
      SCOPED_TRACE(testing::Message() << int(c.from) << " to " << int(c.to) << " at " << c.x << " grid "
                                      << int(grid));
      Panels().ZoomWindow = TZoomWindow{};
      Panels().ZoomWindow.Factor = c.from;
      Panels().ZoomWindow.Grid = grid;
      Panels().ZoomWindow.ViewX = c.x;
      Panels().ZoomWindow.ViewY = c.y;
      Open();
      Panels().ZoomWindow.SetFactor(c.to);
      const Magnification& m = FactorEntry(c.to);
      EXPECT_EQ(Panels().ZoomWindow.Factor, c.to);
      EXPECT_EQ(Panels().ZoomWindow.ViewW, m.view);
      EXPECT_EQ(Panels().ZoomWindow.ViewH, m.view);
      EXPECT_EQ(Panels().ZoomWindow.FactorShift, m.shift);
      EXPECT_EQ(Panels().ZoomWindow.Renderer, m.render);
      EXPECT_EQ(Panels().ZoomWindow.ViewX, c.view_x);
      EXPECT_EQ(Panels().ZoomWindow.ViewY, c.view_y);
      Panels().Mouse.Show(false);
      EXPECT_TRUE(ViewMatches(picture_, kGrid));
      EXPECT_TRUE(FrameShown());
      Panels().ZoomWindow.Close();
      Panels().Mouse.Show(false);
      EXPECT_TRUE(Changed(2, screen_).empty());
    }
  }
}

TEST_F(ZoomWindowTest, TheSameFactorDrawsNothing) {
  Open();
  Panels().Mouse.Show(false);
  const auto before = Snapshot(2);
  Panels().ZoomWindow.Renderer = nullptr;  // a render would be seen missing
  Panels().ZoomWindow.SetFactor(4);
  Panels().Mouse.Show(false);
  EXPECT_TRUE(Changed(2, before).empty());
  EXPECT_EQ(Panels().ZoomWindow.Renderer, nullptr);
  Panels().ZoomWindow.Renderer = RenderZoom4;
  Panels().ZoomWindow.Close();
}

// With the grid off every view pixel is a picture pixel; switched on, the
// lines come back in colour 66. One switch per click.
TEST_F(ZoomWindowTest, TheGridSwitchRedrawsTheView) {
  for (const Magnification& m : kMagnifications) {
    SCOPED_TRACE(int(m.factor));
    Panels().ZoomWindow = TZoomWindow{};
    Panels().ZoomWindow.Factor = m.factor;
    Panels().ZoomWindow.ViewX = 61;
    Panels().ZoomWindow.ViewY = 5;
    Open();
    Panels().ZoomWindow.ToggleGrid();
    EXPECT_EQ(Panels().ZoomWindow.Grid, 0);
    Panels().Mouse.Show(false);
    EXPECT_TRUE(ViewMatches(picture_, kGrid));
    EXPECT_TRUE(FrameShown());
    Panels().ZoomWindow.ToggleGrid();
    EXPECT_EQ(Panels().ZoomWindow.Grid, 1);
    Panels().Mouse.Show(false);
    EXPECT_TRUE(ViewMatches(picture_, kGrid));
    Panels().ZoomWindow.Close();
  }
}

// A left click on swatch c, at either end of it, makes PaletteBase + c the
// drawing colour and moves the mark; the swatch keeps its art (in the bank's
// colours).
TEST_F(ZoomWindowTest, ThePaletteRowPicksTheDrawingColour) {
  struct Case {
    uint16_t base;
    int c, dx;
  } cases[] = {{128, 0, 0}, {128, 7, 5}, {128, 15, 5}, {160, 9, 0}, {240, 15, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "bank base " << c.base << " swatch " << c.c);
    Panels().ZoomWindow = TZoomWindow{};
    Panels().ColorWindow.PaletteBase = c.base;
    Base().CurrentColor = static_cast<uint8_t>(c.base + 3);
    Open();
    Panels().Mouse.Show(false);
    EXPECT_TRUE(FrameIs(2, WX(ZoomMarkX(3)), WY(4), WX(ZoomMarkX(3) + 6), WY(15), 15));
    Panels().ZoomWindow.PickColor(WX(4 + 6 * c.c + c.dx));
    Panels().Mouse.Show(false);
    EXPECT_EQ(Base().CurrentColor, c.base + c.c);
    EXPECT_TRUE(FrameIs(2, WX(ZoomMarkX(c.c)), WY(4), WX(ZoomMarkX(c.c) + 6), WY(15), 15));
    if (c.c != 3) {
      for (int y = 5; y <= 14; ++y) EXPECT_EQ(Pixel(2, WX(ZoomMarkX(3) + (c.c < 3 ? 6 : 0)), WY(y)), kGrid);
    }
    for (int y = 5; y <= 14; ++y)
      for (int x = ZoomMarkX(c.c) + 1; x < ZoomMarkX(c.c) + 6; ++x) EXPECT_EQ(Pixel(2, WX(x), WY(y)), InBank(Art(x, y), c.base));
    Panels().ZoomWindow.Close();
    ShowColourWindow(128, 128);
  }
}

// The artwork paints the row's swatches with bank 0's colours; the open
// window shows the current bank's, the colours a click there picks, and
// leaves every other pixel of the row as the artwork has it.
TEST_F(ZoomWindowTest, ThePaletteRowShowsTheCurrentBank) {
  for (int c = 0; c < 16; ++c)
    for (int y = ZoomMarkY1 + 1; y < ZoomMarkY2; ++y)
      for (int x = ZoomMarkX(c) + 1; x < ZoomMarkX(c) + 6; ++x)
        SetPixel(0, ArtZoomWindow.X1 + x, ArtZoomWindow.Y1 + y, static_cast<uint8_t>(FirstPictureColor + c));
  for (uint16_t base : {128, 176, 240}) {
    SCOPED_TRACE(testing::Message() << "bank base " << base);
    Panels().ZoomWindow = TZoomWindow{};
    ShowColourWindow(base, static_cast<uint8_t>(base + 3));
    for (bool slide : {false, true}) {
      SCOPED_TRACE(slide ? "sliding in" : "drawn at once");
      Hold(60, 30, false, false);
      Panels().ZoomWindow.Open(slide);
      Panels().Mouse.Show(false);
      for (int y = ZoomMarkY1 + 1; y < ZoomMarkY2; ++y)
        for (int x = ZoomPaletteX1; x <= ZoomPaletteX2; ++x) {
          if (x == ZoomMarkX(3) || x == ZoomMarkX(3) + 6) continue;  // the mark of colour 3
          ASSERT_EQ(Pixel(2, WX(x), WY(y)), InBank(Art(x, y), base)) << "row pixel (" << x << ", " << y << ")";
        }
      Panels().ZoomWindow.Close();
    }
  }
  ShowColourWindow(128, 128);
}

// Held on an arrow: one step at the press, a 250 ms pause, then one step a
// frame until the view reaches the page edge.
TEST_F(ZoomWindowTest, AHeldArrowStepsPausesThenRepeatsEachFrame) {
  Panels().ZoomWindow.ViewX = 200;  // 4x: the last ViewX is 232
  struct Sample {
    uint64_t ns;
    int16_t view_x;
  };
  std::vector<Sample> samples;
  const TButton& b = ZoomButtons.ScrollRight;
  Hold(static_cast<int16_t>(ZoomRightX + b.X1 + 2), static_cast<int16_t>(ZoomRunY + b.Y1 + 2), false, false);
  Idle(25);  // the slide, then the loop waits
  for (int i = 0; i < 45; ++i)
    Frame([&samples, i](pc::Machine& m) {
      if (i == 0) m.mouse.SetButton(pc::MouseDevice::kLeft, true);
      samples.push_back({m.now_ns(), Panels().ZoomWindow.ViewX});
    });
  Left(false);
  Idle(2);
  CloseClick();
  Panels().ZoomWindow.Run();
  ASSERT_EQ(samples.size(), 45u);
  // Sample 0 is taken at the retrace that presses the button, sample 1 in
  // the poll that reads it, before the step; the pause follows the step.
  EXPECT_EQ(samples[0].view_x, 200);
  EXPECT_EQ(samples[1].view_x, 200);
  EXPECT_EQ(samples[2].view_x, 201);
  EXPECT_GE(samples[2].ns - samples[1].ns, 250000000u);
  for (size_t k = 3; k < samples.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(samples[k].view_x, std::min<int>(199 + static_cast<int>(k), 232));
    EXPECT_LT(samples[k].ns - samples[k - 1].ns, 20000000u);  // one frame
  }
  EXPECT_EQ(Panels().ZoomWindow.ViewX, 232);
  Panels().Mouse.Show(false);
  EXPECT_TRUE(Changed(2, screen_).empty());
}

// An arrow step that sends the window to the other side takes the cursor
// along: it stays on the arrow, which goes on scrolling while held.
TEST_F(ZoomWindowTest, TheCursorJumpsWithTheWindowAndStaysOnTheArrow) {
  Panels().ZoomWindow.Factor = 2;
  Panels().ZoomWindow.ViewX = 104;
  Panels().ZoomWindow.ViewY = 60;
  const TButton& b = ZoomButtons.ScrollRight;
  const int dx = b.X1 + 3, dy = b.Y1 + 2;
  Hold(static_cast<int16_t>(ZoomRightX + dx), static_cast<int16_t>(ZoomRunY + dy), false, false);
  Idle(25);
  Left(true);
  Idle(1);  // the poll that reads the press; the step follows it
  int16_t jumped_x = -1;
  bool drawn_there = false;
  Frame([&](pc::Machine&) {
    jumped_x = Panels().Mouse.X;
    drawn_there = Work(Panels().Mouse.X + 1, Panels().Mouse.Y) == ShapeAt(1, 0);
  });
  Idle(3);
  Left(false);
  Idle(2);
  CloseClick();
  Panels().ZoomWindow.Run();
  EXPECT_EQ(Panels().ZoomWindow.ZoomX, ZoomLeftX);
  EXPECT_EQ(jumped_x, ZoomLeftX + dx);
  EXPECT_TRUE(drawn_there);
  EXPECT_EQ(Panels().Mouse.X, ZoomLeftX + dx);
  // The step at the press (the jump), then one in each of the five polls
  // that still read the button held after the pause.
  EXPECT_EQ(Panels().ZoomWindow.ViewX, 110);
  EXPECT_FALSE(Panels().HighlightOn);
  Panels().Mouse.Show(false);
  EXPECT_TRUE(Changed(2, screen_).empty());
}

// A right click on the palette row opens the colour editor above the window
// for that entry; the window stays open until a right click elsewhere.
TEST_F(ZoomWindowTest, ARightClickOnThePaletteRowOpensTheEditor) {
  Panels().ZoomWindow.ZoomX = ZoomLeftX;
  Panels().ColorWindow.Hide();
  Panels().ColorWindow.PaletteBase = 144;
  Panels().ColorWindow.Show();
  screen_ = Snapshot(2);
  Hold(static_cast<int16_t>(ZoomLeftX + 4 + 6 * 5 + 2), static_cast<int16_t>(ZoomRunY + 8), false, false);
  Idle(25);
  Right(true);
  Idle(1);
  Right(false);
  bool editor_shown = false;
  Idle(3);
  Frame([&](pc::Machine&) {
    editor_shown = Work(ZoomLeftX + 3, ZoomRunY - 36 + 2) == EditArt(3, 2);
  });
  CloseClick();  // closes the editor
  bool window_open = false;
  Idle(3);
  Frame([&](pc::Machine&) { window_open = Panels().ZoomWindow.ZoomUnder.Pointer != nullptr && WindowAt(ZoomLeftX); });
  MoveTo(100, 20);
  Idle(1);
  CloseClick();
  Panels().ZoomWindow.Run();
  EXPECT_TRUE(editor_shown);
  EXPECT_EQ(Panels().ColorEdit.EditX, ZoomLeftX);
  EXPECT_EQ(Panels().ColorEdit.EditY, ZoomRunY - 36);
  EXPECT_EQ(Panels().ColorEdit.EditIndex, 144 + 5);
  EXPECT_TRUE(window_open);
  EXPECT_EQ(Panels().ZoomWindow.ZoomUnder.Pointer, nullptr);
  Panels().Mouse.Show(false);
  EXPECT_TRUE(Changed(2, screen_).empty());
}

// A click outside the window switches follow mode on: the view's corner goes
// with the cursor; a second click switches it off again.
TEST_F(ZoomWindowTest, AClickOutsideTheWindowSwitchesFollowMode) {
  Hold(20, 20, false, false);
  Idle(25);
  Left(true);
  Idle(1);
  Left(false);
  Idle(1);
  MoveTo(40, 30);
  Idle(1);
  int16_t followed_x = -1, followed_y = -1;
  Frame([&](pc::Machine&) {
    followed_x = Panels().ZoomWindow.ViewX;
    followed_y = Panels().ZoomWindow.ViewY;
  });
  Left(true);
  Idle(1);
  Left(false);
  Idle(1);
  MoveTo(90, 50);
  Idle(2);
  CloseClick();
  Panels().ZoomWindow.Run();
  EXPECT_EQ(followed_x, 40);
  EXPECT_EQ(followed_y, 30);
  EXPECT_EQ(Panels().ZoomWindow.ViewX, 40);
  EXPECT_EQ(Panels().ZoomWindow.ViewY, 30);
  Panels().Mouse.Show(false);
  EXPECT_TRUE(Changed(2, screen_).empty());
}

// The window rises from the bottom edge 8 lines a frame, 20 frames in all.
TEST_F(ZoomWindowTest, TheWindowSlidesUpFromTheBottomEdge) {
  Hold(20, 20, false, false);
  std::vector<int> tops;  // the line holding the window's first art line, frame by frame
  auto top_line = [this] {
    for (int y = ZoomRunY; y < 256; ++y) {
      bool row = true;
      for (int x = 0; x < ZoomWidth && row; ++x) row = Work(ZoomRightX + x, y) == Art(x, 0);
      if (row) return y;
    }
    return 256;
  };
  for (int k = 0; k < 21; ++k) Frame([&](pc::Machine&) { tops.push_back(top_line()); });
  Panels().ZoomWindow.Open(true);
  // The copies come after the retraces: at the k-th the window's top line
  // stands at ZoomY + 8 (20 - k).
  ASSERT_GE(tops.size(), 20u);
  EXPECT_EQ(tops[0], 256);
  for (int k = 1; k < 20; ++k) EXPECT_EQ(tops[k], ZoomRunY + 8 * (20 - k)) << k;
  EXPECT_EQ(host_.frames.size(), 1u);  // 20 retraces
  Panels().Mouse.Show(false);
  EXPECT_TRUE(WindowAt(ZoomRightX));
  Panels().ZoomWindow.Close();
}

// Factor, grid, view and side are kept from one opening to the next, and the
// stored factor chooses the renderer before anything is drawn.
TEST_F(ZoomWindowTest, SettingsSurviveFromOneOpeningToTheNext) {
  Open();
  Panels().ZoomWindow.SetFactor(8);
  Panels().ZoomWindow.ToggleGrid();
  Panels().ZoomWindow.SetView(200, 150);  // under the window: it parks at the left
  Panels().ZoomWindow.Close();
  Panels().ZoomWindow.Renderer = nullptr;
  Open();
  EXPECT_EQ(Panels().ZoomWindow.Factor, 8);
  EXPECT_EQ(Panels().ZoomWindow.Grid, 0);
  EXPECT_EQ(Panels().ZoomWindow.ViewX, 200);
  EXPECT_EQ(Panels().ZoomWindow.ViewY, 150);
  EXPECT_EQ(Panels().ZoomWindow.ZoomX, ZoomLeftX);
  EXPECT_EQ(Panels().ZoomWindow.Renderer, RenderZoom8);
  Panels().Mouse.Show(false);
  EXPECT_TRUE(ViewMatches(picture_, kGrid));
  Panels().ZoomWindow.Close();
}

// A whole session: pixels painted at two factors, the grid switched, an
// arrow, follow mode; closed, the picture differs only in those pixels.
TEST_F(ZoomWindowTest, AfterClosingOnlyThePaintedPixelsRemain) {
  Panels().ZoomWindow.ViewX = 60;  // clear of the colour window, which covers what it is shown over
  Panels().ZoomWindow.ViewY = 30;
  Panels().ColorWindow.Hide();
  Base().CurrentColor = 140;
  Panels().ColorWindow.Show();
  screen_ = Snapshot(2);
  auto click = [this](int x, int y) {
    MoveTo(WX(x), WY(y));
    Idle(1);
    Left(true);
    Idle(1);
    Left(false);
    Idle(1);
  };
  Hold(WX(50), WY(125), false, false);
  Idle(25);
  click(4 + 4 * 2 + 1, 20 + 4 * 3 + 1);  // (62, 33)
  click(ZoomButtons.Zoom16Button.X1 + 2, ZoomButtons.Zoom16Button.Y1 + 2);
  click(4 + 16 * 5 + 3, 20 + 16 * 1 + 3);  // (65, 31)
  click(ZoomButtons.GridButton.X1 + 2, ZoomButtons.GridButton.Y1 + 2);
  // The release comes after the pause, so the poll after it still reads the
  // button held: two steps, ViewY 32.
  click(ZoomButtons.ScrollDown.X1 + 2, ZoomButtons.ScrollDown.Y1 + 2);
  click(4 + 16 * 0 + 15, 20 + 16 * 0 + 15);  // (60, 32), the last pixel of a cell without grid
  click(ZoomButtons.Zoom2Button.X1 + 2, ZoomButtons.Zoom2Button.Y1 + 2);
  CloseClick();
  Panels().ZoomWindow.Run();
  Panels().Mouse.Show(false);
  const std::set<Point> painted{{62, 33}, {65, 31}, {60, 32}};
  EXPECT_EQ(Changed(2, screen_), painted);
  for (const Point& p : painted) EXPECT_EQ(Pixel(2, p.first, p.second), 140);
  EXPECT_EQ(Panels().ZoomWindow.Factor, 2);
  EXPECT_EQ(Panels().ZoomWindow.Grid, 0);
  EXPECT_EQ(Panels().ZoomWindow.ViewY, 32);
}

// A highlight frame left on after the window moved away or closed was erased
// later in colour 66 at its old place, on the picture.
TEST_F(ZoomWindowTest, NoHighlightOutlivesThePlaceOfTheWindow) {
  const TButton& zoom2 = ZoomButtons.Zoom2Button;
  struct Case {
    const char* what;
    uint8_t factor;
    int16_t view_x, view_y;
    bool right_while_held;  // close with the left button still on the button
  } cases[] = {
      {"x2 at 16x moves the window to the other side", 16, 140, 150, false},
      {"a right click while a zoom button is held", 4, 20, 20, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Panels().ZoomWindow = TZoomWindow{};
    Panels().ZoomWindow.Factor = c.factor;
    Panels().ZoomWindow.ViewX = c.view_x;
    Panels().ZoomWindow.ViewY = c.view_y;
    Panels().ZoomWindow.ZoomX = ZoomRightX;
    const int16_t bx = static_cast<int16_t>(ZoomRightX + zoom2.X1 + 2), by = static_cast<int16_t>(ZoomRunY + zoom2.Y1 + 2);
    Hold(bx, by, false, false);
    Idle(25);
    Left(true);
    Idle(3);
    if (c.right_while_held) {
      CloseClick();
      Idle(1);
      Left(false);
    } else {
      Left(false);
      Idle(2);
      CloseClick();
    }
    Panels().ZoomWindow.Run();
    EXPECT_FALSE(Panels().HighlightOn);
    // The next button released anywhere erases no frame.
    Idle(2);
    ButtonRelease();
    Panels().Mouse.Show(false);
    EXPECT_TRUE(Changed(2, screen_).empty());
    Panels().Mouse.Show(true);
  }
}

}  // namespace
}  // namespace cursor_test
