/*
 * Menu state, tool and colour start at 0, the directory empty.
 */
#include "base/state.h"

int16_t MenuState = 0;
uint8_t CurrentTool = 0;
uint8_t CurrentColor = 0;
std::string ProgramDir;
