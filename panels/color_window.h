// The colour window: the palette bar that floats over the picture. A tall
// list panel with a drag handle and the 16 swatches of the current bank, and
// a narrow bank panel beside it with the eight banks. Its PaletteBase is the
// first DAC index of the current bank, which the whole program reads.
#pragma once
#include <cstdint>

#include "display/blocks.h"

class TColorWindow {
 public:
  int16_t BankX = 17;          // left column of the bank panel
  int16_t BankY = 8;           // top line of the bank panel
  int16_t PanelX = 0;          // left column of the list panel
  int16_t PanelY = 0;          // top line of the list panel (the handle)
  uint16_t PaletteBase = 128;  // 128 + 16 x bank, bank 0..7
  int16_t MarkerY = 0;         // top line of the frame around the current colour
  BlockHandle PanelUnder;      // the picture under the list panel, 18 x 137
  BlockHandle BankUnder;       // the picture under the bank panel, 10 x 67
  bool Shown = false;

  // While page 0 (the artwork) is the work page: allocates the two
  // backgrounds and marks the current bank in the artwork.
  void Init();
  void Done();
  // Draws both panels and the current-colour mark on the work page (page 2);
  // callers pair it with Hide, Shown is not tested.
  void Show();
  void Hide();
  // Left button over the list panel: the handle drags, a swatch picks.
  void PickColor();
  // Left button over the bank panel: the bank of the click line.
  void PickBank();
  // A picture colour (a DAC index of 128 and up) becomes the current colour,
  // its bank the current bank, as clicks on the bank and the swatch would
  // choose them; an interface colour changes nothing.
  void TakeColor(uint8_t index);
  // The window's top-left corner follows the cursor until the left button
  // is up; composed on page 3.
  void Drag();
  // Right button over a swatch: the colour editor for that entry.
  void EditColor();
  // Puts the bank panel beside the list panel: over its last column, or left
  // of it where the page ends.
  void PlaceBank();

 private:
  // Moves the mark to swatch i of the current bank, unless it is there.
  void MarkSwatch(int16_t i);
  // Makes base the current bank: artwork marks and swatches, CurrentColor
  // the same number in it, the window redrawn.
  void ChangeBank(uint16_t base);
};

