// The menu strip below the picture: the sixteen tool icons, the option panel
// under them, the scrolling that brings both into view, and the option
// settings, which the tools read at each use and the option panels change.
// The settings keep their values for the whole run; nothing saves them.
//
// The strip lives in page 3 lines 0..43, right below page 2 in the window, so
// the screen shows it by moving the display start down through page 2; in
// work-page coordinates of page 2 the strip is lines 256..271 and the option
// panel lines 272..299.
#pragma once
#include <cstdint>



// Display start of the first line of page 2, and the step of the strip
// scrolling: two lines of 64 bytes a frame.
constexpr uint16_t PictureStart = 0x8000;
constexpr uint16_t ScrollStep = 128;
// Scroll positions: the strip in view at 8, the option panel too at 22.
constexpr int16_t StripShown = 8;
constexpr int16_t PanelShown = 22;

// The right-click action of the main loop: opens the strip, expands it with
// the option panel of the icon under the cursor, collapses it, or closes it,
// by MenuState. With the strip hidden and the cursor on a colour swatch it
// opens the colour editor instead.
void ToggleMenu();
// Draws the empty panel background and the option panel of the icon under
// the cursor into page 3.
void ExpandMenu();
// Draws the current settings into the open panel: the grid bars and digits,
// or the radio marks.
void DrawPanelValues();
// Modal loop for clicks in the open option panel; ends at a click outside it
// (left above line 273, or right anywhere).
void OptionPanel();
// Display start PictureStart + ScrollStep * i for i = first up to last (down
// to last), one step per frame; nothing when the range is empty.
void RevealStrip(int16_t first, int16_t last);
void ConcealStrip(int16_t first, int16_t last);
// The display start that shows the view of the current MenuState.
uint16_t MenuDisplayStart();
