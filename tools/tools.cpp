#include "tools/tools.h"

#include <array>

#include "base/log.h"
#include "base/random.h"
#include "base/state.h"
#include "base/strings.h"
#include "display/blocks.h"
#include "display/display_state.h"
#include "display/pages.h"
#include "drawing/ellipse.h"
#include "drawing/flood_fill.h"
#include "drawing/pattern_fill.h"
#include "drawing/primitives.h"
#include "panels/coord_window.h"
#include "panels/cursor.h"
#include "panels/menu.h"
#include "panels/panel_state.h"
#include "tools/block_copy.h"
#include "tools/block_rotate.h"
#include "tools/block_stretch.h"
#include "tools/rubber_band.h"
#include "tools/tool_state.h"


void FreehandTool() {
  do {
    const int16_t px = Panels().Mouse.X, py = Panels().Mouse.Y;
    Panels().CoordWindow.Refresh();
    Panels().Mouse.WaitEvent(false, true);
    Panels().CoordWindow.Refresh();
    if (Panels().CoordWindow.CursorOver) Panels().CoordWindow.Jump();
    // Near the window's place at the top edge it goes away for the segment,
    // so that the stroke is painted there in full; it saves the new picture
    // when it comes back.
    const auto nearTop = [](int16_t x, int16_t y) {
      return x >= Panels().CoordWindow.X && x <= Panels().CoordWindow.X + 103 && y >= 0 && y <= 45;
    };
    if (nearTop(Panels().Mouse.X, Panels().Mouse.Y) || nearTop(px, py)) Panels().CoordWindow.Hide();
    // From the new position back to the old one; a poll without motion
    // paints the previous point once more, so a click paints one pixel.
    DrawLine(Panels().Mouse.X, Panels().Mouse.Y, px, py, Base().CurrentColor, ModeSet);
    if (!Panels().CoordWindow.Shown) Panels().CoordWindow.Show();
  } while (Panels().Mouse.LeftButton);
  Panels().Mouse.Show(true);
}

void LineTool() {
  BandRect line;
  do {
    line = RubberLine();
    if (line.Accepted) {
      Panels().CoordWindow.Hide();
      DrawLine(line.X1, line.Y1, line.X2, line.Y2, Base().CurrentColor, ModeSet);
      Panels().CoordWindow.Show();
    }
    // Only a right click cancels, and it ends the tool, however quickly
    // the button came up again; the main loop then opens the strip.
  } while (line.Accepted && !Panels().Mouse.RightButton && Panels().RepeatLines);
}

void BoxTool() {
  const BandRect box = RubberBox();
  if (box.Accepted) {
    // The filled path writes whole spans without sparing the window.
    Panels().CoordWindow.Hide();
    if (Panels().FilledBox)
      FillBox(uint8_t(box.X1), uint8_t(box.Y1), uint8_t(box.X2), uint8_t(box.Y2), Base().CurrentColor, ModeSet);
    else
      FrameBox(box.X1, box.Y1, box.X2, box.Y2, Base().CurrentColor, ModeSet);
    Panels().CoordWindow.Show();
  }
}

void EllipseTool() {
  const BandEllipse ellipse = RubberEllipse();
  if (!ellipse.Accepted) return;
  Panels().CoordWindow.Hide();
  DrawEllipse(ellipse.CX, ellipse.CY, ellipse.RX, ellipse.RY, Base().CurrentColor, ModeSet);
  Panels().CoordWindow.Show();
}

void SprayTool() {
  const int16_t half = int16_t(Tools().SpraySize / 2);
  do {
    int16_t x = int16_t(Panels().Mouse.X + Random(Tools().SpraySize) - half);
    int16_t y = int16_t(Panels().Mouse.Y + Random(Tools().SpraySize) - half);
    // Dots that fall off the page pile up on its edge lines.
    Clamp(x, 0, 255);
    Clamp(y, 0, int16_t(Display().PageLines - 1));
    Panels().Mouse.Show(false);
    Plot(x, y, Base().CurrentColor, ModeSet);
    Panels().Mouse.Show(true);
    // One dot per displayed frame: every poll waits for the retrace.
    Panels().Mouse.Poll();
  } while (Panels().Mouse.LeftButton);
}

void DrawFloodFill() {
  DebugLog("DrawFloodFill", "Filling area at (x,y)=" + IntToStr(Panels().Mouse.X) + "," + IntToStr(Panels().Mouse.Y),
           true);
  if (GetPixel(uint8_t(Panels().Mouse.X), uint8_t(Panels().Mouse.Y)) != Base().CurrentColor) {
    // Neither the cursor nor the coordinates window may be taken for part of
    // the picture, and the fill reaches under the window's place.
    Panels().Mouse.Show(false);
    Panels().CoordWindow.Hide();
    // The fill panel's first choice fills solid, its second a chequer.
    if (Panels().FillChoice)
      FloodFill(Panels().Mouse.X, Panels().Mouse.Y, Base().CurrentColor);
    else
      PatternFill(Panels().Mouse.X, Panels().Mouse.Y, Base().CurrentColor);
    Panels().CoordWindow.Show();
    Panels().Mouse.Show(true);
  }
  Panels().Mouse.WaitRelease();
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
  const ToolProc tool = PictureTools[Base().CurrentTool & 15];
  if (tool != nullptr) tool();
}
