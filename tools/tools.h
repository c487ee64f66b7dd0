// The painting tools: freehand, line, box, ellipse, spray and flood fill. Each is entered
// by the main loop with the left button down and the cursor at the click,
// paints with CurrentColor in set mode on the work page and returns when its
// gesture is over.
#pragma once
#include <cstdint>

// Side of the square in which the spray places its dots; fixed.

void FreehandTool();
void LineTool();
void BoxTool();
void EllipseTool();
void SprayTool();
// Fills at the cursor with CurrentColor (log line first), then waits for
// both buttons to be up.
void DrawFloodFill();

// Runs the tool of CurrentTool on the picture (icons without a painting tool
// here do nothing). The main loop calls it for a left click on the picture
// with the menu strip hidden.
void RunTool();
