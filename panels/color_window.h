// The colour window: the palette bar over the picture. Its PaletteBase is
// the first DAC index of the current bank, which the whole program reads.
#pragma once
#include <cstdint>

class TColorWindow {
 public:
  int16_t BankX = 17;
  int16_t BankY = 8;
  int16_t PanelX = 0;
  int16_t PanelY = 0;
  uint16_t PaletteBase = 128;  // 128 + 16 x bank, bank 0..7
};

extern TColorWindow ColorWindow;
