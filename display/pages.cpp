#include "display/pages.h"

#include "display/display_state.h"
#include "display/vga_ports.h"
#include "platform/bus.h"


namespace {
constexpr uint16_t PageBytes = 0x4000;  // plane bytes of one page
constexpr uint32_t WindowBytes = 0x10000;

void AllPlanes() { pc::OutW(SequencerPort, 0x0F02); }
// Write mode 1: each byte written stores the four latches the last read loaded.
void LatchWrites() { pc::OutW(GraphicsPort, 0x4105); }
// Write mode 0 again, keeping the 256-colour shift of the mode.
void HostWrites() { pc::OutW(GraphicsPort, 0x4005); }
}  // namespace

uint16_t WindowUnitKb() { return Display().WindowGranularity == 0 ? 64 : Display().WindowGranularity; }

bool SetVesaWindow(uint16_t bank) {
  pc::Regs a;
  a.ax = 0x4F05;
  a.bx = 0;  // window A
  a.dx = bank;
  pc::Interrupt(0x10, a);
  pc::Regs b;
  b.ax = 0x4F05;
  b.bx = 1;  // window B
  b.dx = bank;
  pc::Interrupt(0x10, b);
  return b.ax == 0x004F;
}

void SelectPage(int16_t page) {
  Display().WorkPage = page;
  Display().PageOffset = static_cast<uint16_t>((page & 3) * PageBytes);
  // Four pages share a window position; the product is 16-bit, as the
  // window position register is.
  const uint16_t kb = static_cast<uint16_t>((static_cast<uint16_t>(page) & 0xFFFC) * 64);
  SetVesaWindow(static_cast<uint16_t>(kb / WindowUnitKb()));
}

void ShowPage(int16_t page) {
  // 16-bit product: only the low two bits of the page count.
  const uint16_t start = static_cast<uint16_t>(page * PageBytes);
  pc::OutW(CrtcPort, static_cast<uint16_t>(0x0C | pc::Hi(start) << 8));
  pc::OutW(CrtcPort, static_cast<uint16_t>(0x0D | pc::Lo(start) << 8));
}

void CopyPage(int16_t source, int16_t destination) {
  LatchWrites();
  AllPlanes();
  const uint16_t from = static_cast<uint16_t>(source * PageBytes);
  const uint16_t to = static_cast<uint16_t>(destination * PageBytes);
  // Each byte read loads the four latches, each byte written stores them.
  pc::MoveWindow(to, from, PageBytes);
  HostWrites();
}

void CopyArea(int16_t xs, int16_t ys, int16_t width, int16_t height, int16_t xd, int16_t yd,
              int16_t source, int16_t destination) {
  // Outside the callers' limits (negative positions, nothing to copy, a
  // destination line at or below PageLines) nothing is copied.
  if (xs < 0 || ys < 0 || xd < 0 || yd < 0 || width < 4 || height < 1 || yd >= Display().PageLines) return;
  int32_t rows = height;
  if (height + yd >= Display().PageLines) rows = Display().PageLines - yd;  // the source is not clipped
  const int32_t from = (source & 3) * PageBytes + ys * 64 + xs / 4;
  const int32_t to = (destination & 3) * PageBytes + yd * 64 + xd / 4;
  // A row stays on its own line of both pages, and no row passes the end of
  // the window: with PageLines 324 a copy into page 3 would otherwise wrap
  // round to the artwork of page 0.
  int32_t columns = width / 4;
  if (xs / 4 + columns > 64) columns = 64 - xs / 4;
  if (xd / 4 + columns > 64) columns = 64 - xd / 4;
  if (columns <= 0) return;
  const int32_t last = from > to ? from : to;
  if (last + (rows - 1) * 64 + columns > static_cast<int32_t>(WindowBytes)) {
    const int32_t room = static_cast<int32_t>(WindowBytes) - columns - last;
    if (room < 0) return;
    rows = room / 64 + 1;
  }
  LatchWrites();
  AllPlanes();
  for (int32_t r = 0; r < rows; ++r) {
    const int32_t s = from + r * 64;
    const int32_t d = to + r * 64;
    pc::MoveWindow(static_cast<uint16_t>(d), static_cast<uint16_t>(s), static_cast<uint16_t>(columns));
  }
  HostWrites();
}

void FillBank(uint8_t colour) {
  AllPlanes();
  // A run covers at most 65535 offsets: the window's last byte on its own.
  static_assert(WindowBytes == 0x10000);
  pc::FillWindow(0, colour, 0xFFFF);
  pc::WriteWindow(0xFFFF, colour);
}

void ClipToPicture(bool on) {
  if (on == Display().ClipOn) return;  // a second lift keeps the first saved height
  if (on) {
    Display().PageLines = Display().SavedPageLines;
  } else {
    Display().SavedPageLines = Display().PageLines;
    Display().PageLines = 324;
  }
  Display().ClipOn = on;
}
