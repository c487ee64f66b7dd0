// Choosing a tool of the menu strip.
#include "shell/tool_choice.h"

#include "base/state.h"
#include "display/artwork.h"
#include "display/pages.h"
#include "drawing/primitives.h"
#include "panels/coord_window.h"
#include "panels/cursor.h"
#include "panels/menu.h"
#include "panels/panel_state.h"

bool ToolShowsCoordinates(uint8_t tool) { return tool <= 5 || tool == 9 || tool == 10; }

void XorIconHighlight() {
  // Icons sit 16 columns apart and the last column stays unlit: tool 3 lights columns 48 to 62,
  // not 63.
  FillArea(static_cast<int16_t>(16 * Base().CurrentTool), 0, static_cast<int16_t>(16 * Base().CurrentTool + 14), 15,
           ColorIconHighlight, ModeXor);
}

void ChooseTool(uint8_t tool) {
  if (Base().MenuState == 0) {
    // The coordinates window is shown with the strip hidden exactly while
    // the tool is one it follows.
    Base().CurrentTool = tool;
    if (ToolShowsCoordinates(tool))
      Panels().CoordWindow.Show();
    else
      Panels().CoordWindow.Hide();
    return;
  }
  Panels().Mouse.Show(false);
  SelectPage(3);
  // A second XOR undoes the first, so this call must come before CurrentTool changes: it clears
  // the old icon, and the call after the change lights the new one.
  XorIconHighlight();
  Base().CurrentTool = tool;
  XorIconHighlight();
  SelectPage(2);
  Panels().Mouse.Show(true);
  // The first argument depends on MenuState, so the state is reset only after this call.
  ConcealStrip(Base().MenuState == 2 ? PanelShown : StripShown, 0);
  Base().MenuState = 0;
  if (ToolShowsCoordinates(tool)) Panels().CoordWindow.Show();
}

int ToolOfKey(uint16_t key) {
  static constexpr struct {
    uint16_t key;
    uint8_t tool;
  } kKeys[] = {
      {'B', 0},  {'L', 1},  {'U', 2},  {'O', 3},  {'S', 4},  {'C', 5},
      {'R', 7},  {'G', 9},  {'A', 10}, {'Z', 11}, {'F', 14},
  };
  for (const auto& k : kKeys)
    if (k.key == key) return k.tool;
  // Test for -1 before passing the result to ChooseTool, whose uint8_t parameter would turn it
  // into 255.
  return -1;
}
