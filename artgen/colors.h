// Names of the interface colours the artwork is drawn in (indices of the
// artwork's palette, see palette.cpp).
#pragma once
#include <cstdint>

namespace artgen::col {
// The basic sixteen (also the results of XORing two picture colours).
constexpr uint8_t Black = 0, SwatchLine = 6, White = 15;
// The icon strip; each turns into its entry + 32 under the highlight.
constexpr uint8_t IconFace = 16, IconLight = 17, IconShadow = 18, IconInk = 19, Yellow = 20,
                  DarkRed = 21, Red = 22, Brown = 23, Blue = 24, LightGrey = 25, Green = 26,
                  Skin = 27, DarkGrey = 28, Cream = 29, Cyan = 30, Pink = 31;
// The panels.
constexpr uint8_t ListBack = 64, Ink = 65, Face = 66, Light = 67, Shadow = 68, Outline = 69,
                  ButtonFace = 70, Preview = 71, Caption = 72, CaptionLit = 73, Groove = 74,
                  CaptionText = 75, RedLabel = 76, GreenLabel = 77, BlueLabel = 78,
                  ButtonLit = 79, Gold = 80, GoldLight = 81, GoldDark = 82, GoldShadow = 83,
                  GoldGlint = 84, LoupeGrid = 85, Lamp = 86, DarkFace = 87, RadioInside = 88,
                  Violet = 89, Teal = 90, LightFace = 91, DarkShadow = 92, Orange = 93, Sky = 94,
                  PanelWhite = 95;
}  // namespace artgen::col
