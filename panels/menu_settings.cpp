#include "panels/menu.h"

// GridX and GridY are defined beside the cursor, which snaps to them.
bool RepeatLines = true;
bool FilledBox = true;
bool TransparentCopy = true;
bool FillChoice = true;
uint8_t PanelTool = 0;
