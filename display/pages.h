// Video memory as numbered pages of 256 lines x 64 bytes per plane, the
// VESA bank window, and latch copies between pages.
#pragma once
#include <cstdint>

// The unit of every window position in KB: WindowGranularity, or 64 when the
// mode information could not be read (WindowGranularity 0). 64 KB is the
// window size itself, so the pages then sit where a card without finer
// banking puts them, and no window computation divides by zero.
uint16_t WindowUnitKb();

// The drawing clip switch. On, drawing keeps to the picture's lines; lifted
// (panels, dialogs, the menu strip) PageLines is 324, so the lines of the
// strip and its panels below page 3 can be drawn too, and the height it had
// is kept in SavedPageLines until the clip is on again (both in
// DisplayState).
void ClipToPicture(bool on);

bool SetVesaWindow(uint16_t bank);
void SelectPage(int16_t page);
void ShowPage(int16_t page);
void CopyPage(int16_t source, int16_t destination);
void CopyArea(int16_t xs, int16_t ys, int16_t width, int16_t height, int16_t xd, int16_t yd,
              int16_t source, int16_t destination);
void FillBank(uint8_t colour);
