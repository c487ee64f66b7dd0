// Keyboard commands of the main loop.
#include "shell/key_command.h"

#include "base/keyboard.h"
#include "base/state.h"
#include "panels/panel_state.h"
#include "panels/quit.h"
#include "panels/slots.h"
#include "panels/undo.h"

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
  if (Base().LastKey == 27) {
    // On no the key is forgotten, so the main loop goes on and a second
    // Escape asks again; on yes it stays and ends the loop after this pass.
    if (!AskQuit()) Base().LastKey = 0xFFFF;
  }
}
