// The main program: start-up, main loop, shutdown. The program-wide state
// they own is in base/state.h, the blocks cut from the artwork in
// display/art_blocks.h.
#pragma once

void StartUp();
void MainLoop();
void ShutDown();

// The whole run, text phase to the closing log lines; returns the exit code.
int RunPiq();
