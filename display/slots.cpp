// The picture-slot swap. The slot pages lie above the first window position,
// so a picture moves through main memory in two halves of 128 lines, with
// the window switched between page 2 and the slot page for each half.
#include "display/slots.h"

#include <cstring>

#include "display/crtc.h"
#include "display/menu.h"
#include "display/pages.h"
#include "panels/color_window.h"
#include "panels/coord_window.h"
#include "panels/cursor.h"
#include "platform/bus.h"
#include "shell/log.h"

int16_t PictureSlot = 0;
std::array<DacBlock, SlotCount> PicturePalettes{};

namespace {

constexpr uint16_t SequencerPort = 0x3C4;
constexpr uint16_t GraphicsPort = 0x3CE;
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

// Words of each plane that fit both the window from offset and the buffer.
uint32_t FittingWords(uint32_t words, uint16_t offset, uint32_t capacity) {
  const uint32_t window_words = (WindowBytes - offset) / 2;
  const uint32_t buffer_words = capacity < 2 ? 0 : (capacity - 2) / 8;
  if (words > window_words) words = window_words;
  if (words > buffer_words) words = buffer_words;
  return words;
}

void Move(const WindowSpot& from, const WindowSpot& to, uint16_t half, ImageBlock* buffer) {
  SetVesaWindow(from.Position);
  SavePlanes(static_cast<uint16_t>(from.Offset + half), HalfPage, buffer);
  SetVesaWindow(to.Position);
  RestorePlanes(buffer, static_cast<uint16_t>(to.Offset + half));
}

}  // namespace

void SavePlanes(uint16_t offset, uint16_t count, ImageBlock* buffer) {
  const uint32_t capacity = BlockCapacity(buffer);
  if (capacity < 2) return;
  auto* bytes = reinterpret_cast<uint8_t*>(buffer);
  const uint32_t n = FittingWords(count / 2u, offset, capacity);
  bytes[0] = static_cast<uint8_t>(n & 0xFF);
  bytes[1] = static_cast<uint8_t>(n >> 8);
  uint8_t* out = bytes + 2;
  for (uint8_t plane = 0; plane < 4; ++plane) {
    pc::OutW(GraphicsPort, static_cast<uint16_t>(0x04 | plane << 8));  // read map select
    for (uint32_t i = 0; i < 2 * n; ++i) *out++ = pc::ReadWindow(static_cast<uint16_t>(offset + i));
  }
}

void RestorePlanes(const ImageBlock* buffer, uint16_t offset) {
  const uint32_t capacity = BlockCapacity(buffer);
  if (capacity < 2) return;
  const auto* bytes = reinterpret_cast<const uint8_t*>(buffer);
  // The count comes from the buffer: it is limited again, so a buffer that
  // holds a larger one never makes the runs read past its end or write past
  // the window's.
  const uint32_t stored = bytes[0] | static_cast<uint32_t>(bytes[1]) << 8;
  const uint32_t n = FittingWords(stored, offset, capacity);
  for (uint32_t plane = 0; plane < 4; ++plane) {
    // The runs lie where SavePlanes put them, each `stored` words long.
    const uint32_t start = 2 + plane * 2 * stored;
    if (start + 2 * n > capacity) break;
    pc::OutW(SequencerPort, static_cast<uint16_t>(0x02 | (1u << plane) << 8));  // map mask
    for (uint32_t i = 0; i < 2 * n; ++i) pc::WriteWindow(static_cast<uint16_t>(offset + i), bytes[start + i]);
  }
}

void SetWorkPage(int16_t slot) {
  if (slot < 0 || slot >= SlotCount || PictureSlot < 0 || PictureSlot >= SlotCount) return;
  DebugLog("SetWorkPage", "Swapping pages in VRAM", true);

  const WindowSpot picture = SpotOf(PicturePage);
  const WindowSpot out = SpotOf(static_cast<int16_t>(PictureSlot + FirstSlotPage));
  const WindowSpot in = SpotOf(static_cast<int16_t>(slot + FirstSlotPage));
  const bool reachable = CanReach(picture) && CanReach(out) && CanReach(in);
  // Back to the work page's window before anything is drawn or put back.
  SetVesaWindow(0);
  if (!reachable) {
    // Video memory too small for the slot pages: nothing is swapped.
    DebugLog("SetWorkPage", "Slot page out of reach, nothing swapped", true);
    ++NonFatalErrors;
    return;
  }

  BlockHandle buffer;
  AllocBlock(0, 0, 255, 127, buffer);  // 8 KB of each plane: 128 lines

  const bool cursor = Mouse.Visible;
  const bool colours = ColorWindow.Shown;
  const bool coordinates = CoordWindow.Shown;
  if (coordinates) CoordWindow.Hide();
  if (colours) ColorWindow.Hide();
  if (cursor) Mouse.Show(false);

  // Out: all 256 lines of page 2, the lines below the picture too.
  Move(picture, out, 0, buffer.Pointer);
  Move(picture, out, HalfPage, buffer.Pointer);
  ReadDacBlock(PicturePalettes[PictureSlot]);

  PictureSlot = slot;
  Move(in, picture, 0, buffer.Pointer);
  WriteDacBlock(PicturePalettes[slot]);
  Move(in, picture, HalfPage, buffer.Pointer);

  FreeBlock(buffer);
  SetVesaWindow(0);
  // The view of the menu state, not page 2's first line: with the strip open
  // the cursor keeps the strip's range, and a screen that no longer showed
  // the strip would let it click icons out of sight and never reach the
  // picture's top lines.
  SetDisplayStart(MenuDisplayStart());

  if (cursor) Mouse.Show(true);
  if (colours) ColorWindow.Show();
  if (coordinates) CoordWindow.Show();
}
