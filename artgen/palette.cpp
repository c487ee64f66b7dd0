// The artwork's palette. Entries 0..127 are the interface colours; 128..255
// become the first palette of every picture slot, eight banks of 16 in MSX
// levels (0..7, times 9 in the DAC).
#include <algorithm>

#include "artgen/artgen.h"
#include "artgen/colors.h"

namespace artgen {

namespace {
Rgb Level(int r, int g, int b) {
  return Rgb{static_cast<uint8_t>(r * 9), static_cast<uint8_t>(g * 9), static_cast<uint8_t>(b * 9)};
}

// Eight banks of 16 colours, as MSX levels R, G, B.
constexpr int kBanks[8][16][3] = {
    // 0: the MSX2 palette after reset.
    {{0, 0, 0}, {0, 0, 0}, {1, 6, 1}, {3, 7, 3}, {1, 1, 7}, {2, 3, 7}, {5, 1, 1}, {2, 6, 7},
     {7, 1, 1}, {7, 3, 3}, {6, 6, 1}, {6, 6, 4}, {1, 4, 1}, {6, 2, 5}, {5, 5, 5}, {7, 7, 7}},
    // 1: the eight greys and a sepia ramp between them.
    {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}, {5, 5, 5}, {6, 6, 6}, {7, 7, 7},
     {1, 0, 0}, {2, 1, 0}, {3, 2, 1}, {4, 3, 2}, {5, 4, 2}, {6, 5, 3}, {7, 6, 4}, {7, 7, 5}},
    // 2: skin and earth.
    {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 1, 0}, {4, 2, 1}, {5, 3, 1}, {6, 4, 2}, {7, 5, 3},
     {7, 6, 5}, {2, 2, 1}, {3, 3, 1}, {4, 4, 2}, {2, 1, 1}, {5, 2, 1}, {6, 3, 2}, {7, 7, 7}},
    // 3: a spread round the colour wheel, like the fixed colours of screen 8.
    {{0, 0, 0}, {7, 0, 0}, {7, 3, 0}, {7, 7, 0}, {3, 7, 0}, {0, 7, 0}, {0, 7, 4}, {0, 7, 7},
     {0, 3, 7}, {0, 0, 7}, {4, 0, 7}, {7, 0, 7}, {7, 0, 3}, {2, 2, 2}, {5, 5, 5}, {7, 7, 7}},
    // 4: pastels.
    {{0, 0, 0}, {7, 5, 5}, {7, 6, 4}, {7, 7, 5}, {5, 7, 5}, {4, 7, 6}, {5, 7, 7}, {5, 6, 7},
     {6, 5, 7}, {7, 5, 7}, {7, 6, 6}, {6, 6, 6}, {4, 4, 5}, {3, 3, 4}, {1, 1, 2}, {7, 7, 7}},
    // 5: sea and sky: a blue ramp and a teal ramp.
    {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 1, 3}, {0, 2, 4}, {1, 3, 5}, {2, 4, 6}, {3, 5, 7},
     {5, 6, 7}, {7, 7, 7}, {0, 1, 1}, {0, 2, 2}, {0, 3, 3}, {1, 4, 4}, {2, 5, 5}, {4, 6, 6}},
    // 6: fire, from black through red and yellow to white, and smoke.
    {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 1, 0}, {5, 1, 0}, {6, 2, 0}, {7, 3, 0},
     {7, 4, 0}, {7, 5, 1}, {7, 6, 2}, {7, 7, 3}, {7, 7, 5}, {7, 7, 7}, {2, 1, 2}, {4, 3, 3}},
    // 7: forest and field: greens, browns, sand and sky.
    {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {1, 3, 0}, {1, 4, 1}, {2, 5, 1}, {3, 6, 2}, {5, 7, 3},
     {1, 1, 0}, {2, 1, 0}, {3, 2, 1}, {4, 3, 1}, {5, 4, 2}, {2, 3, 5}, {5, 6, 7}, {7, 7, 7}},
};
}  // namespace

Palette MenuPalette() {
  Palette p{};
  auto set = [&](int i, int r, int g, int b) {
    p[i] = Rgb{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
  };
  // 0..15: where the XOR of two picture colours of one bank lands (the
  // ellipse preview), so sixteen clearly different colours; 6 and 15 are
  // also the swatch separators and the white marks.
  const int base[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                           {42, 0, 0},   {42, 0, 42},  {12, 12, 14}, {48, 48, 48},
                           {28, 28, 30}, {20, 24, 63}, {20, 63, 20}, {20, 63, 63},
                           {63, 24, 20}, {63, 24, 63}, {63, 63, 20}, {63, 63, 63}};
  for (int i = 0; i < 16; ++i) set(i, base[i][0], base[i][1], base[i][2]);
  // 16..31: the icon strip's colours, and 32..63 what they turn into under
  // the XOR 32 highlight: the grey cell becomes light blue, the icon keeps
  // its colours. 22, 24 and 26 are also the level bars and the highlight.
  const int icon[16][3] = {
      {44, 44, 46}, {62, 62, 63}, {28, 28, 31}, {4, 4, 6},    {62, 54, 12}, {36, 6, 6},
      {60, 10, 8},  {38, 24, 12}, {10, 22, 60}, {54, 54, 56}, {8, 48, 12},  {60, 42, 28},
      {16, 16, 18}, {63, 60, 44}, {20, 50, 58}, {52, 20, 44}};
  const int iconLit[16][3] = {
      {34, 46, 63}, {54, 60, 63}, {14, 26, 50}, {0, 6, 22},   {63, 58, 20}, {40, 8, 8},
      {63, 16, 12}, {42, 28, 14}, {4, 12, 44},  {46, 54, 63}, {8, 44, 12},  {63, 46, 30},
      {4, 12, 34},  {63, 62, 50}, {12, 40, 56}, {56, 24, 50}};
  for (int i = 0; i < 16; ++i) {
    set(16 + i, icon[i][0], icon[i][1], icon[i][2]);
    set(48 + i, iconLit[i][0], iconLit[i][1], iconLit[i][2]);
  }
  // 32..47: 0..15 under the XOR 32, a bluer shade of each.
  for (int i = 0; i < 16; ++i)
    set(32 + i, p[i].R * 6 / 10, p[i].G * 7 / 10 + 4, std::min(63, p[i].B * 8 / 10 + 14));
  // 64..95: the panels.
  const int panel[32][3] = {
      {44, 44, 46},  // 64 list and glyph background = the face
      {2, 2, 6},     // 65 glyph ink
      {44, 44, 46},  // 66 face; erases frames
      {62, 62, 63},  // 67 light edge
      {26, 26, 30},  // 68 shadow edge
      {4, 4, 8},     // 69 outline
      {52, 52, 54},  // 70 button face
      {36, 36, 40},  // 71 colour editor preview before the fill
      {10, 18, 44},  // 72 caption blue
      {20, 32, 56},  // 73 caption blue, lighter
      {36, 36, 38},  // 74 groove
      {63, 60, 40},  // 75 caption text
      {48, 6, 6},    // 76 red label
      {4, 36, 6},    // 77 green label
      {8, 12, 50},   // 78 blue label
      {56, 56, 58},  // 79 button face lit
      {63, 50, 8},   // 80 gold
      {63, 58, 30},  // 81 gold light
      {46, 28, 4},   // 82 gold dark
      {24, 12, 2},   // 83 gold shadow
      {63, 63, 56},  // 84 gold glint
      {30, 30, 34},  // 85 loupe grid
      {16, 40, 20},  // 86 green lamp
      {12, 12, 16},  // 87 dark face
      {54, 54, 56},  // 88 radio box inside
      {40, 8, 40},   // 89 violet
      {8, 40, 48},   // 90 teal
      {50, 50, 52},  // 91 light face
      {20, 20, 24},  // 92 dark shadow
      {58, 34, 8},   // 93 orange
      {30, 46, 63},  // 94 sky
      {63, 63, 63},  // 95 white
  };
  for (int i = 0; i < 32; ++i) set(64 + i, panel[i][0], panel[i][1], panel[i][2]);
  // 96..127: the panels under the file list's XOR 32 cursor bar: the
  // background turns into a navy bar and the ink into white.
  for (int i = 0; i < 32; ++i) set(96 + i, p[64 + i].R / 4, p[64 + i].G / 3 + 4, std::min(63, p[64 + i].B / 2 + 24));
  set(96, 8, 16, 44);
  set(98, 8, 16, 44);
  set(97, 63, 63, 63);
  for (int b = 0; b < 8; ++b)
    for (int c = 0; c < 16; ++c) p[128 + 16 * b + c] = Level(kBanks[b][c][0], kBanks[b][c][1], kBanks[b][c][2]);
  return p;
}

}  // namespace artgen
