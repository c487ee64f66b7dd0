// The picture-slot swap. The slot pages lie above the first window position,
// so a picture moves through main memory in two halves of 128 lines, with
// the window switched between page 2 and the slot page for each half.
#include "panels/slots.h"

#include "base/log.h"
#include "base/state.h"
#include "display/crtc.h"
#include "display/display_state.h"
#include "display/pages.h"
#include "panels/color_window.h"
#include "panels/coord_window.h"
#include "panels/cursor.h"
#include "panels/menu.h"
#include "panels/panel_state.h"

namespace {

constexpr uint32_t WindowBytes = 0x10000;
constexpr uint32_t PageBytes = 0x4000;    // bytes of each plane in a page
constexpr uint16_t HalfPage = 0x2000;     // 128 lines of 64 bytes
constexpr int16_t PicturePage = 2;

// Where a page starts when the window is moved to it: the window position
// and the CPU offset of the page's first byte. With a granularity that
// divides 64 KB the offset is 0; with any other the page starts the
// remainder into the window (1 KB of video memory is 256 bytes of a plane).
struct WindowSpot {
  uint16_t Position = 0;
  uint16_t Offset = 0;
  bool Reachable = false;
};

WindowSpot SpotOf(int16_t page) {
  WindowSpot s;
  const uint32_t kb = static_cast<uint32_t>(page) * 64u;
  const uint32_t unit = WindowUnitKb();
  const uint32_t position = kb / unit;
  const uint32_t offset = (kb - position * unit) * 256u;
  s.Reachable = position <= 0xFFFF && offset + PageBytes <= WindowBytes;
  s.Position = static_cast<uint16_t>(position);
  s.Offset = static_cast<uint16_t>(offset);
  return s;
}

// A window position the card refuses leaves the window where it was; the
// copies would then move page 2 onto itself while the palettes and the slot
// number changed, and the next swap would overwrite a picture with another.
bool CanReach(const WindowSpot& s) { return s.Reachable && SetVesaWindow(s.Position); }

void Move(const WindowSpot& from, const WindowSpot& to, uint16_t half, ImageBlock* buffer) {
  SetVesaWindow(from.Position);
  SavePlanes(static_cast<uint16_t>(from.Offset + half), HalfPage, buffer);
  SetVesaWindow(to.Position);
  RestorePlanes(buffer, static_cast<uint16_t>(to.Offset + half));
}

}  // namespace

void SetWorkPage(int16_t slot) {
  if (slot < 0 || slot >= SlotCount || Display().PictureSlot < 0 || Display().PictureSlot >= SlotCount) return;
  DebugLog("SetWorkPage", "Swapping pages in VRAM", true);

  const WindowSpot picture = SpotOf(PicturePage);
  const WindowSpot out = SpotOf(static_cast<int16_t>(Display().PictureSlot + FirstSlotPage));
  const WindowSpot in = SpotOf(static_cast<int16_t>(slot + FirstSlotPage));
  const bool reachable = CanReach(picture) && CanReach(out) && CanReach(in);
  // Back to the work page's window before anything is drawn or put back.
  SetVesaWindow(0);
  if (!reachable) {
    // Video memory too small for the slot pages: nothing is swapped.
    DebugLog("SetWorkPage", "Slot page out of reach, nothing swapped", true);
    ++Base().NonFatalErrors;
    return;
  }

  BlockHandle buffer;
  AllocBlock(0, 0, 255, 127, buffer);  // 8 KB of each plane: 128 lines

  const bool cursor = Panels().Mouse.Visible;
  const bool colours = Panels().ColorWindow.Shown;
  const bool coordinates = Panels().CoordWindow.Shown;
  if (coordinates) Panels().CoordWindow.Hide();
  if (colours) Panels().ColorWindow.Hide();
  if (cursor) Panels().Mouse.Show(false);

  // Out: all 256 lines of page 2, the lines below the picture too.
  Move(picture, out, 0, buffer.Pointer);
  Move(picture, out, HalfPage, buffer.Pointer);
  ReadDacBlock(Display().PicturePalettes[Display().PictureSlot]);

  Display().PictureSlot = slot;
  Move(in, picture, 0, buffer.Pointer);
  WriteDacBlock(Display().PicturePalettes[slot]);
  Move(in, picture, HalfPage, buffer.Pointer);

  FreeBlock(buffer);
  SetVesaWindow(0);
  // The view of the menu state, not page 2's first line: with the strip open
  // the cursor keeps the strip's range, and a screen that no longer showed
  // the strip would let it click icons out of sight and never reach the
  // picture's top lines.
  SetDisplayStart(MenuDisplayStart());

  if (cursor) Panels().Mouse.Show(true);
  if (colours) Panels().ColorWindow.Show();
  if (coordinates) Panels().CoordWindow.Show();
}
