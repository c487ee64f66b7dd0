// The main program: start-up, main loop, shutdown, and the global state
// they own.
#pragma once
#include <cstdint>
#include <string>

#include "display/blocks.h"

extern int16_t MenuState;     // 0 drawing, 1 strip shown, 2 strip and option panel
extern uint8_t CurrentTool;   // icon 0..15 of the strip
extern uint8_t CurrentColor;  // drawing colour, a DAC index
extern std::string ProgramDir;
extern BlockHandle RadioOn, RadioOff, CursorShape;

void StartUp();
void MainLoop();
void ShutDown();

// The whole run, text phase to the closing log lines; returns the exit code.
int RunPiq();
