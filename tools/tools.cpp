#include "tools/tools.h"

#include <array>

#include "base/log.h"
#include "base/random.h"
#include "base/state.h"
#include "base/strings.h"
#include "display/blocks.h"
#include "display/pages.h"
#include "drawing/ellipse.h"
#include "drawing/flood_fill.h"
#include "drawing/primitives.h"
#include "panels/coord_window.h"
#include "panels/cursor.h"
#include "panels/menu.h"
#include "tools/block_copy.h"
#include "tools/block_rotate.h"
#include "tools/block_stretch.h"
#include "tools/rubber_band.h"

uint16_t SpraySize = 8;

void FreehandTool() {
  do {
    const int16_t px = Mouse.X, py = Mouse.Y;
    CoordWindow.Refresh();
    Mouse.WaitEvent(false, true);
    CoordWindow.Refresh();
    if (CoordWindow.CursorOver) CoordWindow.Jump();
    // Near the window's place at the top edge it goes away for the segment,
    // so that the stroke is painted there in full; it saves the new picture
    // when it comes back.
    const auto nearTop = [](int16_t x, int16_t y) {
      return x >= CoordWindow.X && x <= CoordWindow.X + 103 && y >= 0 && y <= 45;
    };
    if (nearTop(Mouse.X, Mouse.Y) || nearTop(px, py)) CoordWindow.Hide();
    // From the new position back to the old one; a poll without motion
    // paints the previous point once more, so a click paints one pixel.
    DrawLine(Mouse.X, Mouse.Y, px, py, CurrentColor, ModeSet);
    if (!CoordWindow.Shown) CoordWindow.Show();
  } while (Mouse.LeftButton);
  Mouse.Show(true);
}

void LineTool() {
  do {
    const BandRect line = RubberLine();
    if (line.Accepted) {
      CoordWindow.Hide();
      DrawLine(line.X1, line.Y1, line.X2, line.Y2, CurrentColor, ModeSet);
      CoordWindow.Show();
    }
    // A cancel returns with the right button still down; the main loop's
    // next pass takes it as its own right click and opens the strip.
  } while (!Mouse.RightButton && RepeatLines);
}

void BoxTool() {
  const BandRect box = RubberBox();
  if (box.Accepted) {
    // The filled path writes whole spans without sparing the window.
    CoordWindow.Hide();
    if (FilledBox)
      FillBox(uint8_t(box.X1), uint8_t(box.Y1), uint8_t(box.X2), uint8_t(box.Y2), CurrentColor, ModeSet);
    else
      FrameBox(box.X1, box.Y1, box.X2, box.Y2, CurrentColor, ModeSet);
    CoordWindow.Show();
  }
}

void EllipseTool() {
  const BandEllipse ellipse = RubberEllipse();
  if (!ellipse.Accepted) return;
  CoordWindow.Hide();
  DrawEllipse(ellipse.CX, ellipse.CY, ellipse.RX, ellipse.RY, CurrentColor, ModeSet);
  CoordWindow.Show();
}

void SprayTool() {
  const int16_t half = int16_t(SpraySize / 2);
  do {
    int16_t x = int16_t(Mouse.X + Random(SpraySize) - half);
    int16_t y = int16_t(Mouse.Y + Random(SpraySize) - half);
    // Dots that fall off the page pile up on its edge lines.
    Clamp(x, 0, 255);
    Clamp(y, 0, int16_t(PageLines - 1));
    Mouse.Show(false);
    Plot(x, y, CurrentColor, ModeSet);
    Mouse.Show(true);
    // One dot per displayed frame: every poll waits for the retrace.
    Mouse.Poll();
  } while (Mouse.LeftButton);
}

void DrawFloodFill() {
  DebugLog("DrawFloodFill", "Filling area at (x,y)=" + IntToStr(Mouse.X) + "," + IntToStr(Mouse.Y),
           true);
  if (GetPixel(uint8_t(Mouse.X), uint8_t(Mouse.Y)) != CurrentColor) {
    // Neither the cursor nor the coordinates window may be taken for part of
    // the picture, and the fill reaches under the window's place.
    Mouse.Show(false);
    CoordWindow.Hide();
    FloodFill(Mouse.X, Mouse.Y, CurrentColor);
    CoordWindow.Show();
    Mouse.Show(true);
  }
  Mouse.WaitButtons(false, false);
}

namespace {

using ToolProc = void (*)();

// The tool of each icon of the strip that runs on a left click on the
// picture; empty slots run nothing.
constexpr std::array<ToolProc, 16> PictureTools = {
    FreehandTool,  // 0
    LineTool,      // 1
    BoxTool,       // 2
    EllipseTool,   // 3
    ResizeTool,    // 4
    DrawCopyPart,  // 5
    nullptr,       // 6
    DrawRotatePart,  // 7
    nullptr,       // 8
    DrawFloodFill, // 9
    SprayTool,     // 10
    nullptr,       // 11 zoom: opened with the button up
    nullptr,       // 12
    nullptr,       // 13
    nullptr,       // 14 files: opened with the button up
    nullptr,       // 15 its panel holds the quit button
};

}  // namespace

void RunTool() {
  const ToolProc tool = PictureTools[CurrentTool & 15];
  if (tool != nullptr) tool();
}
