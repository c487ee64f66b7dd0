// The colour editor's buttons and bars, relative to its top-left corner
// (EditX, EditY). Its picture is the artwork's ArtColorEdit, 104 x 37.
#pragma once
#include <cstdint>

#include "panels/buttons.h"

constexpr int16_t ColorEditWidth = 104;
constexpr int16_t ColorEditHeight = 37;

// The nine buttons in the order of the editor's fields. Rows: red 4..12,
// green 14..22, blue 24..32. A slider sets level := (Mouse.X - EditX - 23) div 5.
struct TColorEditButtons {
  TButton RedDown, RedUp, BlueDown, BlueUp, GreenDown, GreenUp, RedSlider, BlueSlider, GreenSlider;
};
constexpr TColorEditButtons ColorEditButtons{
    {11, 4, 22, 12, 1, 0},  {65, 4, 76, 12, 1, 0},   // red - +
    {11, 24, 22, 32, 1, 0}, {65, 24, 76, 32, 1, 0},  // blue - +
    {11, 14, 22, 22, 1, 0}, {65, 14, 76, 22, 1, 0},  // green - +
    {23, 5, 63, 11, 0, 1},  {23, 25, 63, 31, 0, 1}, {23, 15, 63, 21, 0, 1},  // sliders
};
constexpr int16_t ColorEditSliderX = 23;
constexpr int16_t ColorEditSliderStep = 5;

// Bars: level blocks k = 0..level - 1 at (27 + 5k, top)-(30 + 5k, top + 4) on
// a background (27, top)-(60, top + 4) of colour 66.
constexpr int16_t ColorEditBarX1 = 27, ColorEditBarX2 = 60;
constexpr int16_t ColorEditBlockStep = 5, ColorEditBlockWidth = 4, ColorEditBarHeight = 5;
constexpr int16_t ColorEditRedTop = 6, ColorEditGreenTop = 16, ColorEditBlueTop = 26;
constexpr uint8_t ColorEditRedColor = 22, ColorEditGreenColor = 26, ColorEditBlueColor = 24;

// The preview: a closed area of one colour around this point, flood-filled
// with the edited entry.
constexpr int16_t ColorEditPreviewX = 88, ColorEditPreviewY = 15;
