#include "platform/video_bios.h"

#include <cstring>

#include "platform/machine.h"
#include "platform/vga_tables.h"

namespace pc {

namespace {

constexpr uint16_t kVesaOk = 0x004F;      // function supported, successful
constexpr uint16_t kVesaFailed = 0x014F;  // function supported, call failed

void Put16(uint8_t* block, int offset, uint16_t v) {
  block[offset] = static_cast<uint8_t>(v);
  block[offset + 1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

VideoBios::VideoBios(Machine& m) : m_(m) {}

void VideoBios::Interrupt(Regs& regs) {
  switch (Hi(regs.ax)) {
    case 0x00: SetMode(regs); break;
    case 0x0F: {  // current mode: AL mode, AH columns, BH page
      const uint8_t mode = m_.vga.Mode();
      regs.ax = static_cast<uint16_t>((mode == 0x13 ? 40 : 80) << 8 | mode);
      regs.bx = static_cast<uint16_t>(regs.bx & 0x00FF);
      break;
    }
    case 0x1A:
      // Read display combination: a VGA with a colour monitor.
      if (Lo(regs.ax) == 0x00 && m_.config().vga_present) {
        regs.ax = 0x001A;
        regs.bx = 0x0008;
      }
      break;
    case 0x4F:
      if (m_.config().vesa_present) Vesa(regs);
      break;
    default: break;  // unknown: registers come back unchanged
  }
}

// Function 00h. Bit 7 of the mode number keeps video memory as it is.
void VideoBios::SetMode(Regs& regs) {
  const uint8_t al = Lo(regs.ax);
  const uint8_t mode = al & 0x7F;
  const bool clear = (al & 0x80) == 0;
  Vga& vga = m_.vga;
  switch (mode) {
    case 0x13:
      vga.LoadMode(Mode13hRegisters(), mode);
      // The first window: 64 KB of every plane, all that mode 13h reaches.
      if (clear) vga.ClearPlanes(0x10000, 0);
      break;
    case 0x03:
      vga.LoadMode(Mode3Registers(), mode);
      break;
    default:
      return;  // a mode this BIOS does not have: nothing changes
  }
  const auto dac = DefaultDac();
  for (int i = 0; i < 256; ++i) vga.SetDac(i, dac[i][0], dac[i][1], dac[i][2]);
  m_.host().OnModeSet(m_, mode);
}

void VideoBios::Vesa(Regs& regs) {
  Vga& vga = m_.vga;
  switch (Lo(regs.ax)) {
    case 0x00: {  // controller information
      if (!regs.es_di) {
        regs.ax = kVesaFailed;
        return;
      }
      uint8_t* b = regs.es_di;
      std::memset(b, 0, 256);
      if (m_.config().vesa_signature) std::memcpy(b, "VESA", 4);
      b[4] = 2;  // version 1.2: minor
      b[5] = 1;  //              major
      const uint32_t blocks = vga.MemoryBytes() / 65536;
      Put16(b, 18, static_cast<uint16_t>(blocks > 0xFFFF ? 0xFFFF : blocks));
      regs.ax = kVesaOk;
      return;
    }
    case 0x01: {  // mode information; only 640 x 480 x 256 (101h) is known
      // Without a granularity figure the mode information cannot be given.
      if (regs.cx != 0x101 || !regs.es_di || m_.config().granularity_kb == 0) {
        regs.ax = kVesaFailed;
        return;
      }
      uint8_t* b = regs.es_di;
      std::memset(b, 0, 256);
      const bool fits = vga.MemoryBytes() >= 640u * 480u;
      Put16(b, 0, fits ? 0x001B : 0x001A);  // supported, extended information, colour, graphics
      b[2] = 0x07;                          // window A: exists, readable, writable
      b[3] = 0x07;                          // window B: the same window
      Put16(b, 4, m_.config().granularity_kb);
      Put16(b, 6, 64);       // window size in KB
      Put16(b, 8, 0xA000);   // window A segment
      Put16(b, 10, 0xA000);  // window B segment
      Put16(b, 16, 640);     // bytes per scan line
      Put16(b, 18, 640);
      Put16(b, 20, 480);
      b[22] = 8;   // character cell
      b[23] = 16;
      b[24] = 1;   // planes
      b[25] = 8;   // bits per pixel
      b[26] = 1;   // banks
      b[27] = 4;   // packed pixel
      const uint32_t pages = vga.MemoryBytes() / (640u * 480u);
      b[29] = static_cast<uint8_t>(pages > 0 ? (pages - 1 > 255 ? 255 : pages - 1) : 0);
      b[30] = 1;
      regs.ax = kVesaOk;
      return;
    }
    case 0x05: {  // window control; windows A and B are one window here
      const uint8_t bh = Hi(regs.bx), bl = Lo(regs.bx);
      if (bl > 1) {
        regs.ax = kVesaFailed;
        return;
      }
      if (bh == 0) {
        regs.ax = vga.SetWindowPosition(regs.dx) ? kVesaOk : kVesaFailed;
      } else if (bh == 1) {
        regs.dx = vga.WindowPosition();
        regs.ax = kVesaOk;
      } else {
        regs.ax = kVesaFailed;
      }
      return;
    }
    default:
      regs.ax = kVesaFailed;
      return;
  }
}

}  // namespace pc
