// The program-wide state that every room reads: the menu state, the chosen
// tool and colour, and the program's directory. The main program owns it.
#pragma once
#include <cstdint>
#include <string>

extern int16_t MenuState;     // 0 drawing, 1 strip shown, 2 strip and option panel
extern uint8_t CurrentTool;   // icon 0..15 of the strip
extern uint8_t CurrentColor;  // drawing colour, a DAC index
extern std::string ProgramDir;
