// The block copy tool: a rectangle of the picture is picked up and floats
// under the cursor; the left button stamps copies of it (a trail while it is
// held), the right button ends the tool and takes the floating copy away.
#pragma once

// Tool 5.
void DrawCopyPart();
