// The picture Piq+ shows, as a screen-5 picture, read from the card alone:
// page 2 holds the picture being edited (its first 212 lines), each pixel a
// DAC index 128 + 16 x bank + colour, and the DAC holds the eight banks'
// colours. No program code is called, so a front end can take it at any
// frame.
#pragma once
#include "convert/picture.h"
#include "platform/vga.h"

namespace front {

struct ShownPicture {
  conv::MsxPicture picture{212};
  int bank = 0;  // the palette bank the picture's colours come from
};

// The bank is the one most picture pixels use (the lowest of equals). Its
// pixels keep their colour numbers exactly; a pixel of another bank or of
// the interface (below 128: the cursor, a window over the picture) takes
// the entry of that palette nearest to the colour it shows.
ShownPicture TakeShownPicture(const pc::Vga& vga);

}  // namespace front
