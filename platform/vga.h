// The emulated VGA card: registers, four planes of video memory behind the
// 64 KB CPU window (moved by the VESA BIOS), the latches and write modes, the
// DAC, and a monitor that derives its picture and its timing from the
// registers as programmed.
//
// Video memory is kept packed: byte b of plane p is vram[4 * b + p]. One
// CPU byte of a planar access is then one aligned 32-bit word (the latches),
// and a 256-colour display line of consecutive plane bytes is a run of
// consecutive packed bytes.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/zeroed_memory.h"

namespace pc {

class Machine;

// ---------------------------------------------------------------------------
// Register indices and bit fields. Each note says what the hardware does.

namespace misc {
inline constexpr uint8_t kColorAddressing = 0x01;  // CRTC at 3Dxh (else 3Bxh)
inline constexpr uint8_t kRamEnable = 0x02;        // CPU accesses reach video memory
inline constexpr uint8_t kClockSelect = 0x0C;      // dot clock: 0 25.175 MHz, 1 28.322 MHz
inline constexpr int kClockSelectShift = 2;
inline constexpr uint8_t kHSyncNegative = 0x40;  // horizontal sync polarity
inline constexpr uint8_t kVSyncNegative = 0x80;  // vertical sync polarity
}  // namespace misc

namespace seq {
inline constexpr uint8_t kReset = 0x00;
inline constexpr uint8_t kClocking = 0x01;
inline constexpr uint8_t kClocking8Dot = 0x01;      // characters 8 dots wide (else 9)
inline constexpr uint8_t kClockingHalfDot = 0x08;   // dot clock divided by 2
inline constexpr uint8_t kClockingScreenOff = 0x20; // screen blanked, memory still reachable
inline constexpr uint8_t kMapMask = 0x02;           // bit p: CPU writes reach plane p
inline constexpr uint8_t kCharMap = 0x03;
inline constexpr uint8_t kMemoryMode = 0x04;
inline constexpr uint8_t kMemExtended = 0x02;   // more than 64 KB of video memory
inline constexpr uint8_t kMemOddEvenOff = 0x04; // odd/even addressing off
inline constexpr uint8_t kMemChain4 = 0x08;     // CPU address bits 0-1 select the plane
inline constexpr int kCount = 5;
}  // namespace seq

namespace gc {
inline constexpr uint8_t kSetReset = 0x00;        // bit p: value for plane p in write modes 0/3
inline constexpr uint8_t kEnableSetReset = 0x01;  // bit p: write mode 0 takes plane p from set/reset
inline constexpr uint8_t kColorCompare = 0x02;    // read mode 1: colour looked for
inline constexpr uint8_t kDataRotate = 0x03;
inline constexpr uint8_t kRotateCount = 0x07;     // host byte rotated right this far
inline constexpr uint8_t kFunction = 0x18;        // 0 replace, 1 AND, 2 OR, 3 XOR with the latches
inline constexpr int kFunctionShift = 3;
inline constexpr uint8_t kReadMapSelect = 0x04;   // plane returned by a read in read mode 0
inline constexpr uint8_t kMode = 0x05;
inline constexpr uint8_t kModeWrite = 0x03;       // write mode 0..3
inline constexpr uint8_t kModeRead = 0x08;        // read mode 1: colour compare
inline constexpr uint8_t kModeOddEven = 0x10;     // host odd/even addressing
inline constexpr uint8_t kModeShiftInterleave = 0x20;
inline constexpr uint8_t kModeShift256 = 0x40;    // shift registers deliver one plane byte per pixel
inline constexpr uint8_t kMisc = 0x06;
inline constexpr uint8_t kMiscGraphics = 0x01;    // graphics mode (else text)
inline constexpr uint8_t kMiscChainOddEven = 0x02;
inline constexpr uint8_t kMiscMemoryMap = 0x0C;   // 1: the 64 KB window at A0000h
inline constexpr uint8_t kColorDontCare = 0x07;   // read mode 1: bit p: plane p takes part
inline constexpr uint8_t kBitMask = 0x08;         // bit i set: bit i comes from the ALU, else the latches
inline constexpr int kCount = 9;
}  // namespace gc

namespace attr {
// 00h..0Fh: palette registers, the 6-bit colour of each 4-bit value.
inline constexpr uint8_t kPaletteCount = 0x10;
inline constexpr uint8_t kAddressIndex = 0x1F;       // in the index byte: the register
inline constexpr uint8_t kAddressPaletteSource = 0x20;  // in the index byte: clear blanks the screen
inline constexpr uint8_t kModeControl = 0x10;
inline constexpr uint8_t kModeGraphics = 0x01;   // graphics (else text characters)
inline constexpr uint8_t kMode8Bit = 0x40;       // two 4-bit values make one 8-bit pixel
inline constexpr uint8_t kModeP54 = 0x80;        // palette bits 5-4 from the colour select
inline constexpr uint8_t kOverscan = 0x11;
inline constexpr uint8_t kPlaneEnable = 0x12;    // bit p: plane p feeds the 4-bit value
inline constexpr uint8_t kPanning = 0x13;
inline constexpr uint8_t kColorSelect = 0x14;    // bits 3-2: colour bits 7-6; bits 1-0: bits 5-4
inline constexpr int kCount = 0x15;
}  // namespace attr

namespace crtc {
inline constexpr uint8_t kHTotal = 0x00;          // character clocks per scan line, minus 5
inline constexpr uint8_t kHDisplayEnd = 0x01;     // characters shown, minus 1
inline constexpr uint8_t kHBlankStart = 0x02;
inline constexpr uint8_t kHBlankEnd = 0x03;
inline constexpr uint8_t kHRetraceStart = 0x04;
inline constexpr uint8_t kHRetraceEnd = 0x05;
inline constexpr uint8_t kVTotal = 0x06;          // low 8 bits of scan lines per frame minus 2
inline constexpr uint8_t kOverflow = 0x07;
inline constexpr uint8_t kOverflowVT8 = 0x01;     // bit 8 of the vertical total
inline constexpr uint8_t kOverflowVDE8 = 0x02;    // bit 8 of the vertical display end
inline constexpr uint8_t kOverflowVRS8 = 0x04;    // bit 8 of the vertical retrace start
inline constexpr uint8_t kOverflowVBS8 = 0x08;    // bit 8 of the vertical blanking start
inline constexpr uint8_t kOverflowLC8 = 0x10;     // bit 8 of the line compare (not protected)
inline constexpr uint8_t kOverflowVT9 = 0x20;     // bit 9 of the vertical total
inline constexpr uint8_t kOverflowVDE9 = 0x40;    // bit 9 of the vertical display end
inline constexpr uint8_t kOverflowVRS9 = 0x80;    // bit 9 of the vertical retrace start
inline constexpr uint8_t kPresetRowScan = 0x08;   // bits 4-0: row scan of the first line
inline constexpr uint8_t kMaxScanLine = 0x09;
inline constexpr uint8_t kMaxScanMask = 0x1F;     // scan lines per pixel row, minus 1
inline constexpr uint8_t kMaxScanVBS9 = 0x20;     // bit 9 of the vertical blanking start
inline constexpr uint8_t kMaxScanLC9 = 0x40;      // bit 9 of the line compare
inline constexpr uint8_t kMaxScanDouble = 0x80;   // every scan line shown twice
inline constexpr uint8_t kCursorStart = 0x0A;
inline constexpr uint8_t kCursorEnd = 0x0B;
inline constexpr uint8_t kStartHigh = 0x0C;       // display start, bits 15-8 (plane bytes)
inline constexpr uint8_t kStartLow = 0x0D;        // display start, bits 7-0
inline constexpr uint8_t kCursorHigh = 0x0E;
inline constexpr uint8_t kCursorLow = 0x0F;
inline constexpr uint8_t kVRetraceStart = 0x10;   // low 8 bits of the retrace's first scan line
inline constexpr uint8_t kVRetraceEnd = 0x11;
inline constexpr uint8_t kVRetraceEndMask = 0x0F; // retrace ends when the line's low 4 bits match
inline constexpr uint8_t kVRetraceProtect = 0x80; // registers 00h..07h read-only (but 07h bit 4)
inline constexpr uint8_t kVDisplayEnd = 0x12;     // low 8 bits of the last shown scan line
inline constexpr uint8_t kOffset = 0x13;          // a line is 2 x this many plane bytes further on
inline constexpr uint8_t kUnderline = 0x14;
inline constexpr uint8_t kUnderlineDword = 0x40;  // doubleword addresses (the chained 256-colour mode)
inline constexpr uint8_t kVBlankStart = 0x15;
inline constexpr uint8_t kVBlankEnd = 0x16;
inline constexpr uint8_t kModeControl = 0x17;
inline constexpr uint8_t kModeWrap15 = 0x20;      // word mode: counter bit 15 (else 13) becomes bit 0
inline constexpr uint8_t kModeByte = 0x40;        // byte addresses (else words)
inline constexpr uint8_t kModeSyncEnable = 0x80;  // sync pulses sent to the monitor
inline constexpr uint8_t kLineCompare = 0x18;     // low 8 bits of the split scan line
inline constexpr int kCount = 0x19;
}  // namespace crtc

// Input status 1 (3DAh).
namespace status {
inline constexpr uint8_t kDisplayDisabled = 0x01;  // outside the shown area (blanking)
inline constexpr uint8_t kVRetrace = 0x08;         // vertical retrace in progress
}  // namespace status

// The registers of the card, as a mode table gives them.
struct VgaRegisters {
  uint8_t misc = 0;
  std::array<uint8_t, seq::kCount> seq{};
  std::array<uint8_t, crtc::kCount> crtc{};
  std::array<uint8_t, gc::kCount> gc{};
  std::array<uint8_t, attr::kCount> attr{};
};

// Fields that the CRTC spreads over several registers, put together here.
namespace crtc {
constexpr uint16_t DisplayStart(const std::array<uint8_t, kCount>& r) {
  return static_cast<uint16_t>(r[kStartHigh] << 8 | r[kStartLow]);
}
constexpr uint16_t LineCompare(const std::array<uint8_t, kCount>& r) {
  return static_cast<uint16_t>(r[kLineCompare] | (r[kOverflow] & kOverflowLC8 ? 0x100 : 0) |
                               (r[kMaxScanLine] & kMaxScanLC9 ? 0x200 : 0));
}
constexpr uint16_t VerticalTotal(const std::array<uint8_t, kCount>& r) {
  return static_cast<uint16_t>(r[kVTotal] | (r[kOverflow] & kOverflowVT8 ? 0x100 : 0) |
                               (r[kOverflow] & kOverflowVT9 ? 0x200 : 0));
}
constexpr uint16_t VerticalDisplayEnd(const std::array<uint8_t, kCount>& r) {
  return static_cast<uint16_t>(r[kVDisplayEnd] | (r[kOverflow] & kOverflowVDE8 ? 0x100 : 0) |
                               (r[kOverflow] & kOverflowVDE9 ? 0x200 : 0));
}
constexpr uint16_t VerticalRetraceStart(const std::array<uint8_t, kCount>& r) {
  return static_cast<uint16_t>(r[kVRetraceStart] | (r[kOverflow] & kOverflowVRS8 ? 0x100 : 0) |
                               (r[kOverflow] & kOverflowVRS9 ? 0x200 : 0));
}
}  // namespace crtc

// ---------------------------------------------------------------------------
// The video mode as the registers define it.

struct VideoMode {
  // Memory and pixel organisation.
  bool chain4 = false;        // CPU addresses are packed bytes
  bool graphics = false;      // attribute controller in graphics mode
  bool shift256 = false;      // one plane byte per pixel
  bool color8bit = false;     // attribute controller pairs 4-bit values into 8-bit pixels
  bool shown = false;         // screen on, sync on (the palette source is not a register)
  bool window = false;        // CPU accesses at A0000h..AFFFFh reach video memory
  // Word addressing: the display reads plane byte (counter << 1) with bit 13
  // or 15 of the counter as bit 0. Byte and doubleword addressing read the
  // counter as it is, doubleword because chained CPU addresses are packed
  // bytes here already.
  bool word_addressing = false;
  bool word_wrap13 = false;
  // Geometry, in plane bytes, dots and scan lines.
  uint16_t offset = 0;        // CRTC offset register
  int dots_per_char = 8;
  int h_total_chars = 0;
  int h_display_chars = 0;
  int v_total_lines = 0;
  int v_display_lines = 0;
  int v_retrace_start = 0;    // first scan line of the retrace
  int v_retrace_end = 0;      // first scan line after it
  int scans_per_row = 1;      // each pixel row repeated on this many scan lines
  int preset_row_scan = 0;
  uint32_t clock_hz = 25175000;

  static constexpr VideoMode FromRegisters(const VgaRegisters& r);

  constexpr bool IsPlanar() const { return !chain4; }
  constexpr bool IsGraphics() const { return graphics; }
  // The plane byte the display reads for an address counter value.
  constexpr uint32_t DisplayAddress(uint32_t counter) const {
    counter &= 0xFFFF;
    if (!word_addressing) return counter;
    return ((counter << 1) | ((counter >> (word_wrap13 ? 13 : 15)) & 1)) & 0xFFFF;
  }
  // Plane bytes from one pixel row to the next.
  constexpr uint32_t BytesPerLine() const { return 2u * offset; }
  constexpr int DotsPerLine() const { return h_total_chars * dots_per_char; }
  constexpr int DisplayDots() const { return h_display_chars * dots_per_char; }
  constexpr uint64_t DotsPerFrame() const {
    return static_cast<uint64_t>(DotsPerLine()) * static_cast<uint64_t>(v_total_lines);
  }
  constexpr double FrameRateHz() const {
    return static_cast<double>(clock_hz) / static_cast<double>(DotsPerFrame());
  }
};

constexpr VideoMode VideoMode::FromRegisters(const VgaRegisters& r) {
  VideoMode v;
  v.chain4 = (r.seq[seq::kMemoryMode] & seq::kMemChain4) != 0;
  v.graphics = (r.attr[attr::kModeControl] & attr::kModeGraphics) != 0 &&
               (r.gc[gc::kMisc] & gc::kMiscGraphics) != 0;
  v.shift256 = (r.gc[gc::kMode] & gc::kModeShift256) != 0;
  v.color8bit = (r.attr[attr::kModeControl] & attr::kMode8Bit) != 0;
  v.shown = (r.seq[seq::kClocking] & seq::kClockingScreenOff) == 0 &&
            (r.crtc[crtc::kModeControl] & crtc::kModeSyncEnable) != 0;
  // Only the A0000h window is modelled; a memory map at B0000h or B8000h
  // (the text modes) leaves it unanswered.
  v.window = (r.misc & misc::kRamEnable) != 0 && ((r.gc[gc::kMisc] & gc::kMiscMemoryMap) >> 2) <= 1;
  v.word_addressing = !(r.crtc[crtc::kModeControl] & crtc::kModeByte) && !(r.crtc[crtc::kUnderline] & crtc::kUnderlineDword);
  v.word_wrap13 = (r.crtc[crtc::kModeControl] & crtc::kModeWrap15) == 0;
  v.offset = r.crtc[crtc::kOffset];
  v.dots_per_char = (r.seq[seq::kClocking] & seq::kClocking8Dot) ? 8 : 9;
  v.h_total_chars = r.crtc[crtc::kHTotal] + 5;
  v.h_display_chars = r.crtc[crtc::kHDisplayEnd] + 1;
  v.v_total_lines = crtc::VerticalTotal(r.crtc) + 2;
  v.v_display_lines = crtc::VerticalDisplayEnd(r.crtc) + 1;
  // A retrace that begins after the frame's last line would never come and a
  // program waiting for it would hang: the monitor takes the last line then.
  int start = crtc::VerticalRetraceStart(r.crtc);
  if (start > v.v_total_lines - 1) start = v.v_total_lines - 1;
  // The retrace ends at the first line after its start whose low four bits
  // equal the end register (1 to 16 lines), cut at the end of the frame.
  int length = ((r.crtc[crtc::kVRetraceEnd] & crtc::kVRetraceEndMask) - start) & 0x0F;
  if (length == 0) length = 16;
  int end = start + length;
  if (end > v.v_total_lines) end = v.v_total_lines;
  v.v_retrace_start = start;
  v.v_retrace_end = end;
  v.scans_per_row = ((r.crtc[crtc::kMaxScanLine] & crtc::kMaxScanMask) + 1) *
                    ((r.crtc[crtc::kMaxScanLine] & crtc::kMaxScanDouble) ? 2 : 1);
  v.preset_row_scan = r.crtc[crtc::kPresetRowScan] & 0x1F;
  const int clock = (r.misc & misc::kClockSelect) >> misc::kClockSelectShift;
  v.clock_hz = clock == 1 ? 28322000u : 25175000u;
  if (r.seq[seq::kClocking] & seq::kClockingHalfDot) v.clock_hz /= 2;
  return v;
}

// ---------------------------------------------------------------------------
// Latches and write modes, as pure functions of the host byte, the latches
// and the registers. Four planes travel as one word, plane p in byte p.

struct WriteUnit {
  uint8_t mode = 0;          // graphics mode register bits 1-0
  uint8_t rotate = 0;        // data rotate count
  uint8_t function = 0;      // 0 replace, 1 AND, 2 OR, 3 XOR
  uint8_t set_reset = 0;
  uint8_t enable_set_reset = 0;
  uint8_t bit_mask = 0xFF;
};

// 0xFF in byte p for every plane p whose bit is set in the 4-bit mask.
constexpr uint32_t PlaneMask(uint8_t planes) {
  return (planes & 1 ? 0x000000FFu : 0) | (planes & 2 ? 0x0000FF00u : 0) |
         (planes & 4 ? 0x00FF0000u : 0) | (planes & 8 ? 0xFF000000u : 0);
}
constexpr uint32_t Broadcast(uint8_t b) { return b * 0x01010101u; }
constexpr uint8_t PlaneByte(uint32_t planes, int p) { return static_cast<uint8_t>(planes >> (8 * (p & 3))); }

// The four bytes the write unit puts out for one CPU write (before the map
// mask decides which planes take them).
constexpr uint32_t WriteModeData(const WriteUnit& w, uint8_t host, uint32_t latches) {
  const uint8_t r = w.rotate & 7;
  const uint8_t rotated = static_cast<uint8_t>(r ? (host >> r) | (host << (8 - r)) : host);
  uint32_t data = 0;
  uint32_t mask = Broadcast(w.bit_mask);
  switch (w.mode & 3) {
    case 1:
      return latches;  // latch copy: the ALU, the bit mask and the host byte do not take part
    case 0:
      data = (Broadcast(rotated) & ~PlaneMask(w.enable_set_reset)) |
             (PlaneMask(w.set_reset) & PlaneMask(w.enable_set_reset));
      break;
    case 2:
      data = PlaneMask(host & 0x0F);
      break;
    case 3:
      data = PlaneMask(w.set_reset);
      mask = Broadcast(static_cast<uint8_t>(rotated & w.bit_mask));
      break;
  }
  switch (w.function & 3) {
    case 1: data &= latches; break;
    case 2: data |= latches; break;
    case 3: data ^= latches; break;
    default: break;
  }
  return (data & mask) | (latches & ~mask);
}

// The planes after the write: planes enabled in the map mask take the data.
constexpr uint32_t WritePlanes(uint32_t old, uint32_t data, uint8_t map_mask) {
  const uint32_t m = PlaneMask(map_mask);
  return (old & ~m) | (data & m);
}

// Read mode 1: bit i set where every plane taking part matches the colour.
constexpr uint8_t ColorCompare(uint32_t latches, uint8_t color, uint8_t dont_care) {
  const uint32_t want = PlaneMask(color);
  const uint32_t diff = (latches ^ want) & PlaneMask(dont_care);
  return static_cast<uint8_t>(~(diff | diff >> 8 | diff >> 16 | diff >> 24));
}

// A 6-bit DAC component as an 8-bit channel.
constexpr uint32_t DacChannel(uint8_t c) { return static_cast<uint32_t>(((c & 63) << 2) | ((c & 63) >> 4)); }
// A DAC entry as 0x00RRGGBB.
constexpr uint32_t DacToXrgb(uint8_t r, uint8_t g, uint8_t b) {
  return DacChannel(r) << 16 | DacChannel(g) << 8 | DacChannel(b);
}

// ---------------------------------------------------------------------------

class Vga {
 public:
  static constexpr int kScreenWidth = 256;   // ComposeFrame and RenderPage
  static constexpr int kScreenHeight = 256;
  static constexpr uint32_t kPageBytes = 0x4000;  // plane bytes of one 256 x 256 page

  explicit Vga(Machine& m);

  // Ports 3C0h..3DAh. OutW is a 16-bit write: the low byte to port, the
  // high byte to port + 1.
  void Out(uint16_t port, uint8_t value);
  void OutW(uint16_t port, uint16_t value);
  uint8_t In(uint16_t port);

  // The 64 KB CPU window at A0000h.
  uint8_t ReadWindow(uint16_t offset);
  void WriteWindow(uint16_t offset, uint8_t value);
  // count window bytes moved forward from src to dest, each read then written.
  void MoveWindow(uint16_t dest, uint16_t src, uint16_t count);
  // String moves between main memory and the window, offsets wrapping at
  // 64 KB: count single reads into dest, count single writes from src, count
  // writes of one value. The effect is that of the single accesses.
  void ReadWindowRun(uint16_t offset, uint8_t* dest, uint16_t count);
  void WriteWindowRun(uint16_t offset, const uint8_t* src, uint16_t count);
  void FillWindow(uint16_t offset, uint8_t value, uint16_t count);

  // A BIOS mode set: every register from the table, window at 0, a new frame
  // grid from now. bios_mode is what Mode() reports afterwards.
  void LoadMode(const VgaRegisters& regs, uint8_t bios_mode);
  // Fills the first count plane bytes of every plane with value.
  void ClearPlanes(uint32_t count, uint8_t value);
  void SetDac(int index, uint8_t r, uint8_t g, uint8_t b);

  // The VESA window: position in units of the granularity.
  uint16_t WindowPosition() const { return window_position_; }
  uint32_t WindowGranularityBytes() const { return granularity_bytes_; }
  // False, window unchanged, when the position lies outside video memory.
  bool SetWindowPosition(uint16_t position);

  // For the front ends.
  void ComposeFrame(uint32_t* xrgb) const;          // 256 x 256, the frame begun at the last retrace
  void RenderPage(int page, uint32_t* xrgb) const;  // page as 256 x 256 through the DAC
  double FrameRateHz() const;
  uint64_t FramePeriodNs() const;
  uint8_t Mode() const { return bios_mode_; }
  // Moves on with every change that can alter what ComposeFrame makes:
  // video memory written, the DAC, the registers that shape the picture, a
  // retrace taking new display start, split or row scan. Equal counts mean
  // an equal frame (the count may move without the frame changing).
  uint64_t ChangeCount() const;
  const VideoMode& CurrentMode() const { return mode_; }
  const VgaRegisters& Registers() const { return regs_; }

  // DAC and memory accessors (front ends, tests).
  std::array<uint8_t, 3> Dac(int index) const { return dac_[index & 0xFF]; }
  uint32_t DacXrgb(int index) const;
  uint32_t MemoryBytes() const { return static_cast<uint32_t>(vram_.size()); }
  uint32_t PlaneBytes() const { return static_cast<uint32_t>(vram_.size() / 4); }
  // The whole memory as stored, byte 4 × address + plane: in the tweaked
  // mode pixel x of line y of page p is byte 65536 p + 256 y + x. For tests
  // and fuzz targets that compare or restore many pages at once.
  const uint8_t* RawMemory() const { return vram_.data(); }
  uint8_t* RawMemory() { return vram_.data(); }
  // Byte of a plane; FFh beyond the memory.
  uint8_t PlaneAt(int plane, uint32_t address) const;
  void SetPlaneAt(int plane, uint32_t address, uint8_t value);
  uint32_t Latches() const { return latches_; }
  // Video memory as stored, packed: byte b of plane p at [4 * b + p].
  const uint8_t* MemoryData() const { return vram_.data(); }

  // What the monitor took at the start of the current frame.
  uint16_t LatchedDisplayStart() const;
  uint16_t LatchedLineCompare() const;

 private:
  // The registers the pixel paths write between window accesses: none of
  // them is latched by the monitor, moves its timing or shapes the picture.
  static constexpr bool AccessRegister(uint8_t gc_index) {
    return gc_index <= gc::kReadMapSelect || gc_index == gc::kColorDontCare || gc_index == gc::kBitMask;
  }
  void OutSlow(uint16_t port, uint8_t value);
  void WriteMapMask(uint8_t value) { regs_.seq[seq::kMapMask] = value & 0x0F; }
  void WriteGcAccess(uint8_t index, uint8_t value);
  void Changed() { ++changes_; }
  bool LatchPending() const;  // a retrace would latch values other than those latched
  // Plain planar host writes: write mode 0, no rotation, no set/reset, no
  // ALU function, all bits from the host. Then every enabled plane takes the
  // host byte as it is.
  bool PlainWrites() const;

  void Sync();  // catch up with retraces the clock has passed
  void Latch();
  void Reanchor();
  void UpdateMode();
  uint64_t TimeOfDot(uint64_t dot) const;
  uint64_t DotAt(uint64_t ns) const;
  uint64_t NextRetraceStartAfter(uint64_t ns) const;
  uint8_t InputStatus();
  void WriteSeq(uint8_t index, uint8_t value);
  void WriteCrtc(uint8_t index, uint8_t value);
  void WriteGc(uint8_t index, uint8_t value);
  void WriteAttr(uint8_t value);
  void WriteDacData(uint8_t value);
  uint8_t ReadDacData();
  void RebuildWriteUnit();

  Machine& m_;
  ZeroedMemory vram_;
  VgaRegisters regs_;
  VideoMode mode_;
  WriteUnit write_unit_;
  uint32_t latches_ = 0;

  uint8_t seq_index_ = 0, crtc_index_ = 0, gc_index_ = 0;
  uint8_t attr_address_ = 0;    // index byte with the palette source bit
  bool attr_flip_data_ = false; // next 3C0h write is data
  uint8_t dac_write_index_ = 0, dac_read_index_ = 0;
  int dac_write_component_ = 0, dac_read_component_ = 0;
  std::array<uint8_t, 3> dac_pending_{};
  bool dac_reading_ = false;
  uint8_t pel_mask_ = 0xFF;
  std::array<std::array<uint8_t, 3>, 256> dac_{};

  uint16_t window_position_ = 0;
  uint32_t granularity_bytes_ = 64 * 1024;
  uint64_t window_base_ = 0;  // packed bytes

  uint8_t bios_mode_ = 3;

  // Monitor timing: the frame grid starts at anchor_ns_ (line 0 of a frame).
  uint64_t anchor_ns_ = 0;
  uint64_t next_retrace_ns_ = 0;  // start of the next retrace not yet latched
  uint16_t latched_start_ = 0;
  uint16_t latched_line_compare_ = 0x3FF;
  uint8_t latched_preset_ = 0;

  uint64_t changes_ = 0;
};

// The hot ports are tested first, one by one, so that the alternating
// index and data writes of the pixel paths never go through the dispatch
// of all ports (nor the clock test, which only latched registers need).
inline void Vga::Out(uint16_t port, uint8_t value) {
  if (port == 0x3C5 && seq_index_ == seq::kMapMask) return WriteMapMask(value);
  if (port == 0x3CF && AccessRegister(gc_index_)) return WriteGcAccess(gc_index_, value);
  if (port == 0x3C4) {
    seq_index_ = value;
    return;
  }
  if (port == 0x3CE) {
    gc_index_ = value;
    return;
  }
  OutSlow(port, value);
}

inline void Vga::OutW(uint16_t port, uint16_t value) {
  const uint8_t index = static_cast<uint8_t>(value), data = static_cast<uint8_t>(value >> 8);
  if (port == 0x3C4 && index == seq::kMapMask) {
    seq_index_ = index;
    return WriteMapMask(data);
  }
  if (port == 0x3CE && AccessRegister(index)) {
    gc_index_ = index;
    return WriteGcAccess(index, data);
  }
  Out(port, index);
  Out(static_cast<uint16_t>(port + 1), data);
}

}  // namespace pc
