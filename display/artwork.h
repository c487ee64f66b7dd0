// Where things lie in the artwork picture PIQMENU.PCX (256 x 512, loaded
// into pages 0 and 1: artwork line y is page 0 line y below 256 and page 1
// line y - 256 from there), and the interface colours the program uses by
// number. The panels cut their pictures from these rectangles; the artwork
// generator draws into the same rectangles, so the two cannot drift apart.
#pragma once
#include <cstdint>

// An inclusive rectangle in artwork coordinates (column, line).
struct ArtRect {
  int16_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  constexpr int16_t Width() const { return static_cast<int16_t>(X2 - X1 + 1); }
  constexpr int16_t Height() const { return static_cast<int16_t>(Y2 - Y1 + 1); }
  constexpr bool Contains(int16_t x, int16_t y) const {
    return x >= X1 && x <= X2 && y >= Y1 && y <= Y2;
  }
  constexpr bool Contains(const ArtRect& r) const {
    return r.X1 >= X1 && r.X2 <= X2 && r.Y1 >= Y1 && r.Y2 <= Y2;
  }
};

constexpr int16_t ArtWidth = 256;
constexpr int16_t ArtHeight = 512;

// Sixteen 16 x 16 tool icons; icon t in columns 16t..16t + 15. The strip is
// copied to page 3 lines 0..15 and the current icon XORed with colour 32 over
// its columns 0..14.
constexpr ArtRect ArtIconStrip{0, 0, 255, 15};
constexpr int16_t ArtIconSize = 16;
// The empty option panel, copied whole to page 3 lines 16..59 each time the
// strip expands; only lines 16..43 are ever on the screen (the font and the
// colour editor below it share the lines further down).
constexpr ArtRect ArtPanelBackground{0, 16, 255, 59};
constexpr int16_t ArtPanelBackgroundSeen = 43;  // last line that reaches the screen
// The 4 x 7 font: character c (33..95) in columns 4(c - 33)..4(c - 33) + 3.
// Glyphs are copied whole with their background, never transparently.
constexpr ArtRect ArtFont{0, 45, 251, 51};
constexpr ArtRect ArtGlyph(uint8_t c) {
  return ArtRect{static_cast<int16_t>(4 * (c - 33)), 45, static_cast<int16_t>(4 * (c - 33) + 3), 51};
}
// The colour editor's picture, put with PutIcon (zero bytes transparent).
constexpr ArtRect ArtColorEdit{0, 52, 103, 88};
// The coordinates window with its labels and the loupe grid (latch copy).
constexpr ArtRect ArtCoordWindow{104, 52, 235, 97};
// The colour list panel (handle and 16 swatch boxes) and the bank panel,
// both put with PutBlock.
constexpr ArtRect ArtColorList{238, 52, 255, 188};
constexpr ArtRect ArtBankPanel{228, 98, 237, 164};
// Swatch i of the list panel, filled with PaletteBase + i by the program.
constexpr ArtRect ArtListSwatch(int i) {
  return ArtRect{240, static_cast<int16_t>(61 + 8 * i), 253, static_cast<int16_t>(67 + 8 * i)};
}
// The frame that marks bank b in the bank panel (22 current, 66 the others).
constexpr ArtRect ArtBankMark(int b) {
  return ArtRect{229, static_cast<int16_t>(99 + 8 * b), 236, static_cast<int16_t>(107 + 8 * b)};
}
// The 8 x 8 mouse cursor; its zero bytes are transparent, its position is
// the top-left pixel.
constexpr ArtRect ArtCursor{218, 99, 225, 106};
// The marked and the unmarked radio box, 5 x 4 each, put with PutBlock:
// every byte of both is non-zero, so either one covers the other.
constexpr ArtRect ArtRadioOn{231, 170, 235, 173};
constexpr ArtRect ArtRadioOff{231, 174, 235, 177};
// The zoom window, latch-copied to column 0 or 152; also the base of the
// file window (put with PutIcon there).
constexpr ArtRect ArtZoomWindow{0, 89, 103, 245};
// The further pieces of the file window (PutIcon, zero bytes transparent).
constexpr ArtRect ArtFileTop{0, 109, 103, 129};        // at window line 4: path line and list top
constexpr ArtRect ArtFileSeparator{104, 99, 207, 102};  // at window lines 13 and 103
constexpr ArtRect ArtFileButtons{104, 103, 207, 129};   // at window line 124: types, load, save, arrows
// The dialog's two icons (A with bit 1 of the flags, B otherwise: the quit
// question), its yes and no buttons and its picture (latch copies).
constexpr ArtRect ArtDialogIconA{104, 180, 127, 205};
constexpr ArtRect ArtDialogIconB{128, 180, 151, 205};
constexpr ArtRect ArtYesButton{184, 180, 207, 190};
constexpr ArtRect ArtNoButton{184, 190, 207, 200};  // shares line 190 with the yes button
// The OK button of the message dialog (latch copy), beside the icons.
constexpr ArtRect ArtOkButton{152, 180, 175, 190};
constexpr ArtRect ArtDialog{104, 207, 255, 255};
// The rotate tool's arrow panel (PutBlock); its first line is the dialog's last.
constexpr ArtRect ArtRotatePanel{208, 255, 255, 291};
// The option-panel picture of panel type k (1..7), latch-copied to page 3
// columns 4..183, lines 20..40.
constexpr ArtRect ArtOptionPanel(int k) {
  return ArtRect{0, static_cast<int16_t>(256 + 21 * (k - 1)), 179, static_cast<int16_t>(276 + 21 * (k - 1))};
}

// Interface colours used by number (DAC indices below 128; 128..255 are the
// picture banks). Their values come from the artwork's palette.
constexpr uint8_t ColorTransparent = 0;  // skipped by PutBlock and PutIcon; black
constexpr uint8_t ColorSwatchFrame = 6;  // lines between the list swatches: erases the current-colour mark
constexpr uint8_t ColorPreview = 15;     // white: XOR previews, current-colour marks, name line being edited
constexpr uint8_t ColorHighlight = 22;   // red: button frames, current bank, grid bars, red level bar
constexpr uint8_t ColorBarBlue = 24;     // blue level bar of the colour editor
constexpr uint8_t ColorBarGreen = 26;    // green level bar of the colour editor
constexpr uint8_t ColorIconHighlight = 32;  // XORed over the current icon: colour c shows as c ^ 32
constexpr uint8_t ColorListBack = 64;    // path line and file list background, the glyphs' background
constexpr uint8_t ColorText = 65;        // ink of the glyphs
constexpr uint8_t ColorErase = 66;       // panel face: erases button frames, bar and zoom-grid background
constexpr uint8_t ColorListBar = 32;     // XORed over a file-list row: 64 -> 96, 65 -> 97
constexpr uint8_t FirstPictureColor = 128;
