#include "platform/vga.h"

#include <algorithm>
#include <cstring>

#include "platform/machine.h"
#include "platform/vga_tables.h"

namespace pc {

namespace {

constexpr uint64_t kNsPerSecond = 1000000000ull;
constexpr uint32_t kDisplayAddressMask = 0xFFFF;  // the CRTC address counter has 16 bits
constexpr uint8_t kGcMask[gc::kCount] = {0x0F, 0x0F, 0x0F, 0x1F, 0x03, 0x7B, 0x0F, 0x0F, 0xFF};

// The part of the mode that places retraces in time: a change moves the
// frame grid, as a monitor resynchronises to a new signal.
bool SameTiming(const VideoMode& a, const VideoMode& b) {
  return a.clock_hz == b.clock_hz && a.DotsPerLine() == b.DotsPerLine() &&
         a.v_total_lines == b.v_total_lines && a.v_retrace_start == b.v_retrace_start &&
         a.v_retrace_end == b.v_retrace_end;
}

}  // namespace

Vga::Vga(Machine& m) : m_(m) {
  // A card holds whole plane bytes: a size that is not a multiple of four
  // loses its last bytes rather than making planes of different sizes.
  vram_ = ZeroedMemory(m.config().video_memory / 4 * 4);
  const uint32_t kb = m.config().granularity_kb;
  // A granularity of 0 means the BIOS cannot report the mode information;
  // the card's window still moves in its usual 64 KB steps.
  granularity_bytes_ = (kb ? kb : 64u) * 1024u;
  dac_ = DefaultDac();
  // The power-on self test leaves the card in text mode 3.
  LoadMode(Mode3Registers(), 3);
}

// ---------------------------------------------------------------------------
// Timing

uint64_t Vga::DotAt(uint64_t ns) const {
  if (ns < anchor_ns_) return 0;
  const unsigned __int128 t = ns - anchor_ns_;
  return static_cast<uint64_t>(t * mode_.clock_hz / kNsPerSecond);
}

// The first nanosecond at which the dot counter has reached dot.
uint64_t Vga::TimeOfDot(uint64_t dot) const {
  const unsigned __int128 scaled = static_cast<unsigned __int128>(dot) * kNsPerSecond;
  return anchor_ns_ + static_cast<uint64_t>((scaled + mode_.clock_hz - 1) / mode_.clock_hz);
}

uint64_t Vga::NextRetraceStartAfter(uint64_t ns) const {
  const uint64_t per_frame = mode_.DotsPerFrame();
  const uint64_t start = static_cast<uint64_t>(mode_.v_retrace_start) * mode_.DotsPerLine();
  const uint64_t dot = DotAt(ns);
  uint64_t target = dot / per_frame * per_frame + start;
  if (dot % per_frame >= start) target += per_frame;
  return TimeOfDot(target);
}

bool Vga::LatchPending() const {
  return latched_start_ != crtc::DisplayStart(regs_.crtc) || latched_line_compare_ != crtc::LineCompare(regs_.crtc) ||
         latched_preset_ != mode_.preset_row_scan;
}

void Vga::Latch() {
  if (LatchPending()) Changed();
  latched_start_ = crtc::DisplayStart(regs_.crtc);
  latched_line_compare_ = crtc::LineCompare(regs_.crtc);
  latched_preset_ = static_cast<uint8_t>(mode_.preset_row_scan);
}

// Every access to a latched or timing register comes here first. Those
// registers have not changed since the last call, so a retrace the clock
// has passed in between (a delay) latched exactly what they hold now.
void Vga::Sync() {
  const uint64_t now = m_.now_ns();
  if (now < next_retrace_ns_) return;
  Latch();
  next_retrace_ns_ = NextRetraceStartAfter(now);
}

void Vga::Reanchor() {
  anchor_ns_ = m_.now_ns();
  next_retrace_ns_ = NextRetraceStartAfter(anchor_ns_);
}

void Vga::UpdateMode() {
  const VideoMode before = mode_;
  mode_ = VideoMode::FromRegisters(regs_);
  if (!SameTiming(before, mode_)) Reanchor();
}

double Vga::FrameRateHz() const { return mode_.FrameRateHz(); }

uint64_t Vga::FramePeriodNs() const {
  const unsigned __int128 scaled = static_cast<unsigned __int128>(mode_.DotsPerFrame()) * kNsPerSecond;
  return static_cast<uint64_t>((scaled + mode_.clock_hz / 2) / mode_.clock_hz);
}

// Input status 1. The program is taken to be spinning on the port: after the
// answer the clock jumps to the next change of the retrace bit. Reaching the
// start of a retrace begins a frame, which the host is shown.
uint8_t Vga::InputStatus() {
  attr_flip_data_ = false;
  const uint64_t now = m_.now_ns();
  const uint64_t per_line = static_cast<uint64_t>(mode_.DotsPerLine());
  const uint64_t per_frame = mode_.DotsPerFrame();
  const uint64_t dot = DotAt(now);
  const uint64_t frame_dot = dot - dot % per_frame;
  const uint64_t d = dot % per_frame;
  const uint64_t retrace_start = mode_.v_retrace_start * per_line;
  const uint64_t retrace_end = mode_.v_retrace_end * per_line;
  const bool in_retrace = d >= retrace_start && d < retrace_end;
  // The clock only ever stops at the two edges of the retrace, so the
  // display-disabled bit follows the retrace: a program that waits on it
  // sees both of its values instead of spinning for ever on blanked lines.
  const uint8_t value = in_retrace ? status::kVRetrace | status::kDisplayDisabled : 0;
  if (in_retrace) {
    m_.Advance(TimeOfDot(frame_dot + retrace_end) - now);
    return value;
  }
  const uint64_t target = (d < retrace_start ? frame_dot : frame_dot + per_frame) + retrace_start;
  m_.Advance(TimeOfDot(target) - now);
  Sync();
  m_.host().OnRetrace(m_);
  return value;
}

uint64_t Vga::ChangeCount() const {
  // A retrace the clock has passed shows the registers as they are, before
  // any access has latched them: that change is counted already.
  return changes_ + (m_.now_ns() >= next_retrace_ns_ && LatchPending() ? 1 : 0);
}

uint16_t Vga::LatchedDisplayStart() const {
  return m_.now_ns() >= next_retrace_ns_ ? crtc::DisplayStart(regs_.crtc) : latched_start_;
}

uint16_t Vga::LatchedLineCompare() const {
  return m_.now_ns() >= next_retrace_ns_ ? crtc::LineCompare(regs_.crtc) : latched_line_compare_;
}

// ---------------------------------------------------------------------------
// Mode set

void Vga::LoadMode(const VgaRegisters& regs, uint8_t bios_mode) {
  regs_ = regs;
  attr_address_ = attr::kAddressPaletteSource;
  attr_flip_data_ = false;
  seq_index_ = crtc_index_ = gc_index_ = 0;
  pel_mask_ = 0xFF;
  dac_write_component_ = dac_read_component_ = 0;
  window_position_ = 0;
  window_base_ = 0;
  bios_mode_ = bios_mode;
  latches_ = 0;
  mode_ = VideoMode::FromRegisters(regs_);
  RebuildWriteUnit();
  Changed();
  // The monitor synchronises to the new signal: a frame begins now.
  Reanchor();
  Latch();
}

void Vga::ClearPlanes(uint32_t count, uint8_t value) {
  const size_t bytes = std::min<size_t>(static_cast<size_t>(count) * 4, vram_.size());
  std::memset(vram_.data(), value, bytes);
  Changed();
}

bool Vga::SetWindowPosition(uint16_t position) {
  const uint64_t base = static_cast<uint64_t>(position) * granularity_bytes_;
  if (base >= vram_.size()) return false;
  window_position_ = position;
  window_base_ = base;
  return true;
}

// ---------------------------------------------------------------------------
// Ports

void Vga::OutSlow(uint16_t port, uint8_t value) {
  Sync();
  switch (port) {
    case 0x3C0:
    case 0x3C1:  // the mode set writes attribute values here: it acts as 3C0h
      if (!attr_flip_data_) {
        const uint8_t address = value & (attr::kAddressIndex | attr::kAddressPaletteSource);
        if ((address ^ attr_address_) & attr::kAddressPaletteSource) Changed();
        attr_address_ = address;
      } else {
        WriteAttr(value);
      }
      attr_flip_data_ = !attr_flip_data_;
      break;
    case 0x3C2: {
      if (regs_.misc != value) Changed();
      regs_.misc = value;
      UpdateMode();
      break;
    }
    case 0x3C4: seq_index_ = value; break;
    case 0x3C5: WriteSeq(seq_index_, value); break;
    case 0x3C6:
      if (pel_mask_ != value) Changed();
      pel_mask_ = value;
      break;
    case 0x3C7:
      dac_read_index_ = value;
      dac_read_component_ = 0;
      dac_reading_ = true;
      break;
    case 0x3C8:
      dac_write_index_ = value;
      dac_write_component_ = 0;
      dac_reading_ = false;
      break;
    case 0x3C9: WriteDacData(value); break;
    case 0x3CE: gc_index_ = value; break;
    case 0x3CF: WriteGc(gc_index_, value); break;
    case 0x3D4: crtc_index_ = value; break;
    case 0x3D5: WriteCrtc(crtc_index_, value); break;
    default: break;  // feature control and anything unknown: no effect
  }
}

uint8_t Vga::In(uint16_t port) {
  Sync();
  switch (port) {
    case 0x3C0: return attr_address_;
    case 0x3C1: {
      const uint8_t index = attr_address_ & attr::kAddressIndex;
      return index < attr::kCount ? regs_.attr[index] : 0xFF;
    }
    case 0x3C2: return 0x00;  // input status 0: no switch sense, no interrupt
    case 0x3C4: return seq_index_;
    case 0x3C5: return seq_index_ < seq::kCount ? regs_.seq[seq_index_] : 0xFF;
    case 0x3C6: return pel_mask_;
    case 0x3C7: return dac_reading_ ? 0x03 : 0x00;
    case 0x3C8: return dac_write_index_;
    case 0x3C9: return ReadDacData();
    case 0x3CC: return regs_.misc;
    case 0x3CE: return gc_index_;
    case 0x3CF: return gc_index_ < gc::kCount ? regs_.gc[gc_index_] : 0xFF;
    case 0x3D4: return crtc_index_;
    case 0x3D5: return crtc_index_ < crtc::kCount ? regs_.crtc[crtc_index_] : 0xFF;
    case 0x3DA: return InputStatus();
    default: return 0xFF;
  }
}

void Vga::WriteSeq(uint8_t index, uint8_t value) {
  if (index >= seq::kCount) return;
  static constexpr uint8_t kMask[seq::kCount] = {0x03, 0x3D, 0x0F, 0x3F, 0x0E};
  value &= kMask[index];
  if (regs_.seq[index] == value) return;
  regs_.seq[index] = value;
  if (index != seq::kMapMask) Changed();
  // Clocking and memory mode change the mode (dot width, screen, chain-4);
  // the map mask is read at each write.
  if (index == seq::kClocking || index == seq::kMemoryMode) UpdateMode();
}

void Vga::WriteCrtc(uint8_t index, uint8_t value) {
  if (index >= crtc::kCount) return;
  // The protect bit makes 00h..07h read-only, but for the line-compare bit
  // of the overflow register, so a split can move in a locked mode.
  if (index <= crtc::kOverflow && (regs_.crtc[crtc::kVRetraceEnd] & crtc::kVRetraceProtect)) {
    if (index != crtc::kOverflow) return;
    value = static_cast<uint8_t>((regs_.crtc[index] & ~crtc::kOverflowLC8) | (value & crtc::kOverflowLC8));
  }
  const uint8_t changed = regs_.crtc[index] ^ value;
  if (!changed) return;
  regs_.crtc[index] = value;
  Changed();
  // Display start and line compare reach the monitor at the next retrace
  // (Sync latches them); the geometry and the timing take effect now.
  switch (index) {
    case crtc::kStartHigh:
    case crtc::kStartLow:
    case crtc::kLineCompare:
      break;
    default:
      UpdateMode();
      break;
  }
}

void Vga::WriteGc(uint8_t index, uint8_t value) {
  if (index >= gc::kCount) return;
  if (AccessRegister(index)) return WriteGcAccess(index, value);
  value &= kGcMask[index];
  if (regs_.gc[index] == value) return;
  regs_.gc[index] = value;
  RebuildWriteUnit();
  UpdateMode();  // mode and miscellaneous: shift mode, graphics, memory map
  Changed();
}

void Vga::WriteGcAccess(uint8_t index, uint8_t value) {
  value &= kGcMask[index];
  if (regs_.gc[index] == value) return;
  regs_.gc[index] = value;
  // Read map, colour compare and don't care are read at each window read.
  if (index != gc::kReadMapSelect && index != gc::kColorCompare && index != gc::kColorDontCare) RebuildWriteUnit();
}

void Vga::WriteAttr(uint8_t value) {
  const uint8_t index = attr_address_ & attr::kAddressIndex;
  if (index >= attr::kCount) return;
  // The palette registers feed the display while the palette source is on
  // the screen and cannot be written then.
  if (index < attr::kPaletteCount) {
    if (attr_address_ & attr::kAddressPaletteSource) return;
    value &= 0x3F;
  }
  if (regs_.attr[index] == value) return;
  regs_.attr[index] = value;
  Changed();
  if (index == attr::kModeControl) UpdateMode();
}

void Vga::RebuildWriteUnit() {
  write_unit_.mode = regs_.gc[gc::kMode] & gc::kModeWrite;
  write_unit_.rotate = regs_.gc[gc::kDataRotate] & gc::kRotateCount;
  write_unit_.function = static_cast<uint8_t>((regs_.gc[gc::kDataRotate] & gc::kFunction) >> gc::kFunctionShift);
  write_unit_.set_reset = regs_.gc[gc::kSetReset];
  write_unit_.enable_set_reset = regs_.gc[gc::kEnableSetReset];
  write_unit_.bit_mask = regs_.gc[gc::kBitMask];
}

// The DAC steps its index by itself after every third component.
void Vga::WriteDacData(uint8_t value) {
  dac_pending_[dac_write_component_] = value & 0x3F;
  if (++dac_write_component_ < 3) return;
  dac_write_component_ = 0;
  if (dac_[dac_write_index_] != dac_pending_) Changed();
  dac_[dac_write_index_] = dac_pending_;
  ++dac_write_index_;
}

uint8_t Vga::ReadDacData() {
  const uint8_t value = dac_[dac_read_index_][dac_read_component_];
  if (++dac_read_component_ == 3) {
    dac_read_component_ = 0;
    ++dac_read_index_;
  }
  return value;
}

void Vga::SetDac(int index, uint8_t r, uint8_t g, uint8_t b) {
  Changed();
  dac_[index & 0xFF] = {static_cast<uint8_t>(r & 0x3F), static_cast<uint8_t>(g & 0x3F),
                        static_cast<uint8_t>(b & 0x3F)};
}

uint32_t Vga::DacXrgb(int index) const {
  const auto& e = dac_[index & 0xFF];
  return DacToXrgb(e[0], e[1], e[2]);
}

// ---------------------------------------------------------------------------
// Memory

uint8_t Vga::PlaneAt(int plane, uint32_t address) const {
  if (address >= PlaneBytes()) return 0xFF;
  return vram_[static_cast<size_t>(address) * 4 + (plane & 3)];
}

void Vga::SetPlaneAt(int plane, uint32_t address, uint8_t value) {
  if (address >= PlaneBytes()) return;
  vram_[static_cast<size_t>(address) * 4 + (plane & 3)] = value;
  Changed();
}

namespace {

uint32_t Load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;  // little-endian host: plane p in byte p
}

void Store32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

}  // namespace

uint8_t Vga::ReadWindow(uint16_t offset) {
  if (!mode_.window) return 0xFF;
  uint64_t address;
  int plane;
  if (mode_.chain4) {
    const uint64_t packed = window_base_ + offset;
    address = packed >> 2;
    plane = static_cast<int>(packed & 3);
  } else {
    address = window_base_ / 4 + offset;
    plane = regs_.gc[gc::kReadMapSelect] & 3;
  }
  if (address >= PlaneBytes()) return 0xFF;
  latches_ = Load32(&vram_[address * 4]);
  if (regs_.gc[gc::kMode] & gc::kModeRead)
    return ColorCompare(latches_, regs_.gc[gc::kColorCompare], regs_.gc[gc::kColorDontCare]);
  return PlaneByte(latches_, plane);
}

void Vga::WriteWindow(uint16_t offset, uint8_t value) {
  if (!mode_.window) return;
  uint64_t address;
  uint8_t planes = regs_.seq[seq::kMapMask];
  if (mode_.chain4) {
    const uint64_t packed = window_base_ + offset;
    address = packed >> 2;
    planes &= static_cast<uint8_t>(1u << (packed & 3));
  } else {
    address = window_base_ / 4 + offset;
  }
  if (address >= PlaneBytes()) return;
  uint8_t* p = &vram_[address * 4];
  Store32(p, WritePlanes(Load32(p), WriteModeData(write_unit_, value, latches_), planes));
  Changed();
}

void Vga::MoveWindow(uint16_t dest, uint16_t src, uint16_t count) {
  // The latch copy of planar modes: read mode 0, write mode 1, all planes
  // enabled. Each read loads the four plane bytes into the latches and each
  // write stores them unchanged, so a run of bytes moves as a run of 32-bit
  // words. Everything else (and runs that wrap the 64 KB offsets, leave the
  // memory or overlap forward) takes the byte-by-byte path.
  const bool latch_copy = mode_.window && !mode_.chain4 && !(regs_.gc[gc::kMode] & gc::kModeRead) &&
                          write_unit_.mode == 1 && (regs_.seq[seq::kMapMask] & 0x0F) == 0x0F;
  if (latch_copy && count > 0 && uint32_t{src} + count <= 0x10000 && uint32_t{dest} + count <= 0x10000) {
    const uint64_t from = window_base_ / 4 + src;
    const uint64_t to = window_base_ / 4 + dest;
    const bool overlaps_forward = to > from && to < from + count;
    if (from + count <= PlaneBytes() && to + count <= PlaneBytes() && !overlaps_forward) {
      std::memmove(&vram_[to * 4], &vram_[from * 4], static_cast<size_t>(count) * 4);
      latches_ = Load32(&vram_[(from + count - 1) * 4]);
      Changed();
      return;
    }
  }
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t v = ReadWindow(static_cast<uint16_t>(src + i));
    WriteWindow(static_cast<uint16_t>(dest + i), v);
  }
}

bool Vga::PlainWrites() const {
  return mode_.window && !mode_.chain4 && write_unit_.mode == 0 && write_unit_.rotate == 0 &&
         write_unit_.function == 0 && write_unit_.enable_set_reset == 0 && write_unit_.bit_mask == 0xFF;
}

// The runs take the short way when they are plain planar accesses that stay
// inside the 64 KB of offsets and the memory; anything else goes access by
// access.
void Vga::ReadWindowRun(uint16_t offset, uint8_t* dest, uint16_t count) {
  const uint64_t first = window_base_ / 4 + offset;
  if (count > 0 && mode_.window && !mode_.chain4 && !(regs_.gc[gc::kMode] & gc::kModeRead) &&
      uint32_t{offset} + count <= 0x10000 && first + count <= PlaneBytes()) {
    const uint8_t* src = &vram_[first * 4 + (regs_.gc[gc::kReadMapSelect] & 3)];
    for (uint32_t i = 0; i < count; ++i) dest[i] = src[4 * i];
    latches_ = Load32(&vram_[(first + count - 1) * 4]);
    return;
  }
  for (uint32_t i = 0; i < count; ++i) dest[i] = ReadWindow(static_cast<uint16_t>(offset + i));
}

void Vga::WriteWindowRun(uint16_t offset, const uint8_t* src, uint16_t count) {
  const uint64_t first = window_base_ / 4 + offset;
  if (count > 0 && PlainWrites() && uint32_t{offset} + count <= 0x10000 && first + count <= PlaneBytes()) {
    // A word per plane address: the enabled planes' bytes take the host
    // byte, the others keep theirs. One pass for any map mask, which the
    // compiler turns into vector code.
    uint8_t* to = &vram_[first * 4];
    const uint32_t m = PlaneMask(regs_.seq[seq::kMapMask] & 0x0F);
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t b = src[i];
      b |= b << 8;
      b |= b << 16;
      Store32(to + 4 * i, (Load32(to + 4 * i) & ~m) | (b & m));
    }
    Changed();
    return;
  }
  for (uint32_t i = 0; i < count; ++i) WriteWindow(static_cast<uint16_t>(offset + i), src[i]);
}

void Vga::FillWindow(uint16_t offset, uint8_t value, uint16_t count) {
  const uint64_t first = window_base_ / 4 + offset;
  if (count > 0 && PlainWrites() && uint32_t{offset} + count <= 0x10000 && first + count <= PlaneBytes()) {
    uint8_t* to = &vram_[first * 4];
    const uint8_t planes = regs_.seq[seq::kMapMask] & 0x0F;
    if (planes == 0x0F) {
      std::memset(to, value, static_cast<size_t>(count) * 4);
    } else {
      const uint32_t m = PlaneMask(planes), v = Broadcast(value) & m;
      for (uint32_t i = 0; i < count; ++i) Store32(to + 4 * i, (Load32(to + 4 * i) & ~m) | v);
    }
    Changed();
    return;
  }
  for (uint32_t i = 0; i < count; ++i) WriteWindow(static_cast<uint16_t>(offset + i), value);
}

// ---------------------------------------------------------------------------
// The monitor

namespace {

// One displayed line of a 256-colour mode: pixel c at plane byte
// (address + c / 4), plane c % 4, which in packed memory is one run of bytes
// unless the 16-bit address counter wraps or the memory ends.
void Line256(const uint8_t* vram, size_t vram_size, uint32_t address, int pixels, const uint32_t* lut,
             uint32_t* out) {
  const size_t first = static_cast<size_t>(address) * 4;
  if (address + (pixels + 3) / 4 <= kDisplayAddressMask + 1u && first + pixels <= vram_size) {
    const uint8_t* src = vram + first;
    int c = 0;
    // Eight pixels (two plane-byte groups) a step from one load.
    for (; c + 8 <= pixels; c += 8) {
      uint64_t p;
      std::memcpy(&p, src + c, 8);
      out[c] = lut[p & 0xFF];
      out[c + 1] = lut[(p >> 8) & 0xFF];
      out[c + 2] = lut[(p >> 16) & 0xFF];
      out[c + 3] = lut[(p >> 24) & 0xFF];
      out[c + 4] = lut[(p >> 32) & 0xFF];
      out[c + 5] = lut[(p >> 40) & 0xFF];
      out[c + 6] = lut[(p >> 48) & 0xFF];
      out[c + 7] = lut[p >> 56];
    }
    for (; c < pixels; ++c) out[c] = lut[src[c]];
    return;
  }
  for (int c = 0; c < pixels; ++c) {
    const size_t at = static_cast<size_t>((address + c / 4) & kDisplayAddressMask) * 4 + (c & 3);
    out[c] = at < vram_size ? lut[vram[at]] : 0;
  }
}

}  // namespace

// The colour of dot `dot` of a line of any other graphics organisation:
// 4-bit values through the attribute palette, or pairs of them as 8-bit
// pixels; the shift registers deliver plane bytes (256-colour shift) or
// one bit of every plane per dot.
static uint8_t DotIndex(const VgaRegisters& r, const VideoMode& mode, const uint8_t* vram, size_t vram_size,
                        uint32_t address, int dot, bool* blank) {
  const int ch = dot / mode.dots_per_char;
  int within = dot % mode.dots_per_char;
  if (ch >= mode.h_display_chars) {
    *blank = true;
    return 0;
  }
  if (within > 7) within = 7;  // the ninth dot of a graphics character repeats the eighth
  const size_t at = static_cast<size_t>(mode.DisplayAddress(address + ch)) * 4;
  if (at + 4 > vram_size) {
    *blank = true;
    return 0;
  }
  const uint8_t* p = vram + at;
  const uint8_t enable = r.attr[attr::kPlaneEnable] & 0x0F;
  auto four_bit = [&](int j) -> uint8_t {
    if (mode.shift256) {
      const uint8_t b = p[j / 2];
      return static_cast<uint8_t>(((j & 1) ? b & 0x0F : b >> 4) & enable);
    }
    uint8_t v = 0;
    for (int plane = 0; plane < 4; ++plane) v |= static_cast<uint8_t>(((p[plane] >> (7 - j)) & 1) << plane);
    return static_cast<uint8_t>(v & enable);
  };
  if (mode.color8bit) {
    const int even = within & ~1;
    return static_cast<uint8_t>(four_bit(even) << 4 | four_bit(even + 1));
  }
  const uint8_t v = four_bit(within);
  const uint8_t cs = r.attr[attr::kColorSelect];
  uint8_t index = r.attr[v] & 0x3F;
  if (r.attr[attr::kModeControl] & attr::kModeP54) index = static_cast<uint8_t>((index & 0x0F) | (cs & 3) << 4);
  return static_cast<uint8_t>(index | (cs & 0x0C) << 4);
}

void Vga::ComposeFrame(uint32_t* xrgb) const {
  constexpr int kW = kScreenWidth, kH = kScreenHeight;
  const bool shown = mode_.graphics && mode_.shown && (attr_address_ & attr::kAddressPaletteSource);
  if (!shown) {
    std::fill(xrgb, xrgb + kW * kH, 0u);
    return;
  }

  const bool passed = m_.now_ns() >= next_retrace_ns_;
  const uint32_t start = passed ? crtc::DisplayStart(regs_.crtc) : latched_start_;
  const int line_compare = passed ? crtc::LineCompare(regs_.crtc) : latched_line_compare_;
  const int preset = passed ? mode_.preset_row_scan : latched_preset_;

  uint32_t lut[256];
  for (int i = 0; i < 256; ++i) {
    const auto& e = dac_[i & pel_mask_];
    lut[i] = DacToXrgb(e[0], e[1], e[2]);
  }

  // A front-end pixel is two dots wide and two scan lines high: the first
  // dot of each pair and the first scan line of each pair are taken.
  const bool fast = mode_.shift256 && mode_.color8bit && mode_.dots_per_char == 8 && !mode_.word_addressing;
  const int pixels = std::min(kW, mode_.DisplayDots() / 2);
  const int lines = std::min(2 * kH, mode_.v_display_lines);
  const uint32_t per_row = mode_.BytesPerLine();
  const size_t size = vram_.size();
  uint32_t row = start;
  int scan = preset;
  const int rows = (lines + 1) / 2;
  std::fill(xrgb + rows * kW, xrgb + kW * kH, 0u);
  for (int s = 0; s < lines; ++s) {
    if ((s & 1) == 0) {
      uint32_t* out = xrgb + (s / 2) * kW;
      std::fill(out + pixels, out + kW, 0u);
      if (fast) {
        Line256(vram_.data(), size, row & kDisplayAddressMask, pixels, lut, out);
      } else {
        for (int c = 0; c < pixels; ++c) {
          bool blank = false;
          const uint8_t index = DotIndex(regs_, mode_, vram_.data(), size, row, 2 * c, &blank);
          out[c] = blank ? 0 : lut[index];
        }
      }
    }
    // The split: the line after the compare line shows memory from 0.
    if (s == line_compare) {
      row = 0;
      scan = 0;
    } else if (++scan >= mode_.scans_per_row) {
      scan = 0;
      row += per_row;
    }
  }
}

void Vga::RenderPage(int page, uint32_t* xrgb) const {
  constexpr int kW = kScreenWidth, kH = kScreenHeight;
  uint32_t lut[256];
  for (int i = 0; i < 256; ++i) lut[i] = DacXrgb(i);
  for (int y = 0; y < kH; ++y) {
    uint32_t* out = xrgb + y * kW;
    const int64_t address = static_cast<int64_t>(page) * kPageBytes + y * 64;
    const int64_t first = address * 4;
    if (page < 0 || first + kW > static_cast<int64_t>(vram_.size())) {
      std::fill(out, out + kW, 0u);
      continue;
    }
    const uint8_t* src = vram_.data() + first;
    for (int x = 0; x < kW; ++x) out[x] = lut[src[x]];
  }
}

}  // namespace pc
