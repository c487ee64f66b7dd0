// Keyboard commands of the main loop.
#include "shell/key_command.h"

#include "base/keyboard.h"
#include "base/state.h"
#include "display/blocks.h"
#include "panels/color_window.h"
#include "panels/cursor.h"
#include "panels/panel_state.h"
#include "panels/quit.h"
#include "panels/slots.h"
#include "panels/undo.h"
#include "shell/tool_choice.h"

namespace {

constexpr uint16_t TakeColorKey = 'I';

// The colour of the picture under the cursor becomes the current colour.
// The strip's lines and the panels hold interface colours, which change
// nothing; a swatch of the colour window gives its own colour.
void TakeColorUnderCursor() {
  TCursor& mouse = Panels().Mouse;
  if (mouse.Y < 0 || mouse.Y > 255) return;
  // The cursor is drawn on the page: off it while the pixel is read.
  const bool visible = mouse.Visible;
  if (visible) mouse.Show(false);
  const uint8_t pixel = GetPixel(static_cast<uint8_t>(mouse.X), static_cast<uint8_t>(mouse.Y));
  if (visible) mouse.Show(true);
  Panels().ColorWindow.TakeColor(pixel);
}

}  // namespace

void KeyCommand() {
  // Alt+1 .. Alt+8 on the main keyboard: scan codes 78h..7Fh, character 0.
  if (Base().LastKey >= 0x7800 && Base().LastKey <= 0x7F00) {
    // What changed earlier in this pass belongs to the picture going out;
    // the swap itself is no step, only the copy is taken of the new one.
    Panels().PictureUndo.Record();
    SetWorkPage(static_cast<int16_t>((Base().LastKey - 0x7800) / 256));
    Panels().PictureUndo.Record();
    return;
  }
  if (Base().LastKey == UndoKey) {
    Panels().PictureUndo.Undo();
    return;
  }
  if (Base().LastKey == RedoKey) {
    Panels().PictureUndo.Redo();
    return;
  }
  const int tool = ToolOfKey(Base().LastKey);
  if (tool >= 0) {
    ChooseTool(static_cast<uint8_t>(tool));
    return;
  }
  if (Base().LastKey == TakeColorKey) {
    TakeColorUnderCursor();
    return;
  }
  if (Base().LastKey == 27) {
    // On no the key is forgotten, so the main loop goes on and a second
    // Escape asks again; on yes it stays and ends the loop after this pass.
    if (!AskQuit()) Base().LastKey = 0xFFFF;
  }
}
