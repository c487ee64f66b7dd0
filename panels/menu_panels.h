// The option panels of the menu strip: which panel each icon opens, the
// buttons of each panel type and where the program draws its settings into
// an open panel. Button rectangles are relative to (0, 272), line 16 of
// page 3; the panel picture of type t lies at page 3 columns 4..183, lines
// 20..40, so a button's point (x, y) is artwork point (x - 4, 252 + 21(t - 1) + y).
#pragma once
#include <cstdint>

#include "panels/buttons.h"

// Option panel of each icon of the strip; 0: no panel (the empty background).
constexpr uint8_t PanelType[16] = {1, 2, 7, 7, 3, 6, 3, 0, 0, 5, 0, 0, 8, 0, 0, 4};

constexpr uint8_t PanelTypeCount = 8;
constexpr uint8_t PanelGrid = 1;         // GridX, GridY
constexpr uint8_t PanelRepeat = 2;       // RepeatLines
constexpr uint8_t PanelTransparent = 3;  // TransparentCopy
constexpr uint8_t PanelQuit = 4;         // the quit button
constexpr uint8_t PanelFill = 5;         // FillChoice
constexpr uint8_t PanelCopy = 6;         // no buttons
constexpr uint8_t PanelFilled = 7;       // FilledBox
constexpr uint8_t PanelUndo = 8;         // the undo and redo buttons

// A panel type's buttons: Count of them are tried in order, the rest are
// never looked at (and stay all zero).
struct TPanelButtons {
  int16_t Count = 0;
  TButton Buttons[8] = {};
};

// Origin of the panel buttons in work-page coordinates of page 2.
constexpr int16_t PanelButtonX = 0;
constexpr int16_t PanelButtonY = 272;  // MenuHeight + 228

// PanelButtons[t - 1] for panel type t = 1..8.
constexpr TPanelButtons PanelButtons[PanelTypeCount] = {
    // 1: grid. 0 the caption (no action), 1/2 GridX - and +, 3/4 GridY - and +,
    // 5/6 the sliders: value := (Mouse.X - 107) div 5 (the plus buttons are
    // tried first and take columns 147..153).
    {7,
     {{7, 10, 52, 18, 1, 0},
      {93, 5, 104, 13, 1, 0},
      {147, 5, 158, 13, 1, 0},
      {93, 15, 104, 23, 1, 0},
      {147, 15, 158, 23, 1, 0},
      {107, 6, 153, 12, 0, 1},
      {107, 16, 153, 22, 0, 1},
      {}}},
    // 2: RepeatLines := 1, := 0; 2 the caption (no action).
    {3, {{6, 7, 12, 12, 0, 0}, {6, 16, 12, 21, 0, 0}, {136, 10, 181, 18, 1, 0}}},
    // 3: TransparentCopy := 1, := 0.
    {2, {{6, 7, 12, 12, 0, 0}, {6, 16, 12, 21, 0, 0}}},
    // 4: two boxes without action, 2 the quit question.
    {3, {{6, 7, 12, 12, 0, 0}, {6, 16, 12, 21, 0, 0}, {159, 10, 181, 18, 1, 0}}},
    // 5: FillChoice := 1, := 0.
    {2, {{6, 7, 12, 12, 0, 0}, {6, 16, 12, 21, 0, 0}}},
    // 6: seven empty buttons that nothing can hit usefully.
    {7, {}},
    // 7: FilledBox := 1, := 0.
    {2, {{6, 7, 12, 12, 0, 0}, {6, 16, 12, 21, 0, 0}}},
    // 8: undo and redo a step of the picture shown.
    {2, {{8, 10, 36, 18, 1, 0}, {42, 10, 70, 18, 1, 0}}},
};

// Where the panel picture goes: page 3, in 4-pixel units.
constexpr int16_t PanelPictureX = 4;
constexpr int16_t PanelPictureY = 20;     // page 3 line
constexpr int16_t PanelPictureWidth = 180;
constexpr int16_t PanelPictureHeight = 21;

// Settings drawn into the open panel (work-page coordinates, page 3 = 256 up).
// Grid panel: two bars of seven 4 x 5 blocks, 5 columns apart, in colour 22
// on colour 66, and the value + 1 as one digit.
constexpr int16_t GridBarX1 = 109, GridBarX2 = 142;
constexpr int16_t GridXBarY1 = 279, GridXBarY2 = 283;
constexpr int16_t GridYBarY1 = 289, GridYBarY2 = 293;
constexpr int16_t GridBlockStep = 5, GridBlockWidth = 4;
constexpr int16_t GridSliderX = 107;  // slider value := (Mouse.X - GridSliderX) div GridBlockStep
constexpr int16_t GridTextX = 168;
constexpr int16_t GridXTextY = 277, GridYTextY = 288;
// Radio panels: the mark goes to (X1 + 1, Y1 + RadioMarkDY) of its button.
constexpr int16_t RadioMarkDX = 1;
constexpr int16_t RadioMarkDY = 273;
