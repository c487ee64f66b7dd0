// The colour window's geometry: the list panel with its handle and 16
// swatches, the bank panel beside it, and the marks. Positions relative to
// the panel corners; the artwork places are in display/artwork.h.
#pragma once
#include <cstdint>

constexpr int16_t ColorListWidth = 18, ColorListHeight = 137;
constexpr int16_t ColorHandleHeight = 8;  // lines 0..7 drag the window
constexpr int16_t ColorSwatchHeight = 8;  // swatch i: lines 8 + 8i .. 15 + 8i
constexpr int16_t BankPanelWidth = 10, BankPanelHeight = 67;
constexpr int16_t BankLineStep = 8;       // bank b: panel lines 8b .. 8b + 7 (64, 65 give bank 0)
constexpr int16_t BankOverlap = 17;       // BankX = PanelX + 17, or PanelX - 9 without room
constexpr int16_t BankLeftOffset = 9;
constexpr int16_t BankDY = 8;             // BankY = PanelY + 8
constexpr int16_t ColorListMaxX = 238, ColorListMaxY = 119;  // the panel stays on the page

// The current-colour mark: (PanelX + 1, MarkerY)-(PanelX + 16, MarkerY + 8).
constexpr int16_t ColorMarkDX1 = 1, ColorMarkDX2 = 16, ColorMarkHeight = 9;
constexpr uint8_t ColorMarkOn = 15;   // white frame around the current swatch
constexpr uint8_t ColorMarkOff = 6;   // the swatch separators it lies on
constexpr uint8_t BankMarkOn = 22;
constexpr uint8_t BankMarkOff = 66;

// Where the list panel's artwork is put, and where the colour editor opens.
constexpr int16_t ColorEditDX = 18;        // x := PanelX + 18, or PanelX - 103 without room
constexpr int16_t ColorEditLeftDX = 103;
constexpr int16_t ColorEditMaxY = 219;
