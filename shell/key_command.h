// Keyboard commands of the main loop: Alt+1..Alt+8 switch pictures, Escape
// asks whether to quit.
#pragma once

// Works on LastKey: Alt+1..Alt+8 select a picture slot; Escape asks the quit
// question and leaves LastKey at 27 only on yes (FFFFh on no).
void KeyCommand();
