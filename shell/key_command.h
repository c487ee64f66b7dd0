// Keyboard commands of the main loop: Alt+1..Alt+8 switch pictures, Ctrl+Z
// and Ctrl+Y undo and redo, a letter chooses a tool, I takes the colour
// under the cursor, Escape asks whether to quit.
#pragma once
#include <cstdint>

constexpr uint16_t UndoKey = 0x1A;  // Ctrl+Z
constexpr uint16_t RedoKey = 0x19;  // Ctrl+Y

// Works on LastKey: Alt+1..Alt+8 select a picture slot (the history of the
// slot shown goes with it); Ctrl+Z undoes and Ctrl+Y redoes a step of the
// picture shown; B, L, U, O, S, C, R, G, A, Z and F choose the tool of their
// icon as a click on the strip does; I takes the colour under the cursor;
// Escape asks the quit question and leaves LastKey at 27 only
// on yes (FFFFh on no).
void KeyCommand();
