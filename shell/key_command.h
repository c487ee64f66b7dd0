// Keyboard commands of the main loop: Alt+1..Alt+8 switch pictures, Ctrl+Z
// and Ctrl+Y undo and redo, Escape asks whether to quit.
#pragma once
#include <cstdint>

constexpr uint16_t UndoKey = 0x1A;  // Ctrl+Z
constexpr uint16_t RedoKey = 0x19;  // Ctrl+Y

// Works on LastKey: Alt+1..Alt+8 select a picture slot (the history of the
// slot shown goes with it); Ctrl+Z undoes and Ctrl+Y redoes a step of the
// picture shown; Escape asks the quit question and leaves LastKey at 27 only
// on yes (FFFFh on no).
void KeyCommand();
