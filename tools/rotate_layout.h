// The rotate tool's arrow panel: 48 x 37 at column 104, its last line on
// line 255. Buttons relative to the panel's corner; all highlight, none
// continuous. Its picture is the artwork's ArtRotatePanel.
#pragma once
#include <cstdint>

#include "panels/buttons.h"

constexpr int16_t RotatePanelX = 104;
constexpr int16_t RotatePanelY = 219;  // MenuHeight + 211 - 36
constexpr int16_t RotatePanelWidth = 48, RotatePanelHeight = 37;

struct TRotateButtons {
  TButton ArrowUp, ArrowLeft, ArrowDown, ArrowRight;
};
constexpr TRotateButtons RotateButtons{
    {18, 11, 29, 19, 1, 0},
    {5, 16, 16, 24, 1, 0},
    {18, 21, 29, 29, 1, 0},
    {31, 16, 42, 24, 1, 0},
};
