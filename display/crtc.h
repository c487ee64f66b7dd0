// Display start, split line and the retrace wait.
#pragma once
#include <cstdint>

void SetDisplayStart(uint16_t address);
void SetSplitLine(uint16_t line);
void WaitRetrace();
