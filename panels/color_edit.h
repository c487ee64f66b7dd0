// The colour editor: a small modal panel that sets one DAC entry in MSX
// levels 0..7 with a minus button, a plus button and a slider per red, green
// and blue bar. Every change goes to the DAC at once; the right button closes
// the editor and keeps the last value.
#pragma once
#include <cstdint>

#include "display/blocks.h"
#include "panels/buttons.h"
#include "panels/color_edit_layout.h"

class TColorEdit {
 public:
  // Rectangles relative to (EditX, EditY); the table never changes.
  TButton RedDown = ColorEditButtons.RedDown;
  TButton RedUp = ColorEditButtons.RedUp;
  TButton BlueDown = ColorEditButtons.BlueDown;
  TButton BlueUp = ColorEditButtons.BlueUp;
  TButton GreenDown = ColorEditButtons.GreenDown;
  TButton GreenUp = ColorEditButtons.GreenUp;
  TButton RedSlider = ColorEditButtons.RedSlider;
  TButton BlueSlider = ColorEditButtons.BlueSlider;
  TButton GreenSlider = ColorEditButtons.GreenSlider;
  int16_t EditX = 0;
  int16_t EditY = 0;
  uint8_t EditIndex = 0;  // the DAC entry being edited
  uint8_t Red = 0, Green = 0, Blue = 0;  // levels 0..7
  BlockHandle EditArt;    // the editor's picture from page 0, 104 x 37
  BlockHandle EditUnder;  // the picture under the editor
  bool CoordWasShown = false;

  // Opens the editor with its top-left corner at (x, y) on the work page for
  // DAC entry index.
  void Init(int16_t x, int16_t y, uint8_t index);
  // Levels clamped to 0..7; redraws the bars that changed and writes the DAC.
  void SetRGB(int16_t r, int16_t g, int16_t b);
  // Until the right button is pressed.
  void Run();
  void Done();
};

