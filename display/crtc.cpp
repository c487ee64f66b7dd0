#include "display/crtc.h"

#include "display/vga_ports.h"
#include "platform/bus.h"

namespace {
constexpr uint8_t VerticalRetrace = 0x08;

// Read-modify-write of one CRTC register, changing only the bits of mask.
void SetCrtcBits(uint8_t index, uint8_t mask, bool on) {
  pc::Out(CrtcPort, index);
  uint8_t v = pc::In(CrtcPort + 1);
  v = static_cast<uint8_t>(on ? (v | mask) : (v & ~mask));
  pc::Out(CrtcPort + 1, v);
}
}  // namespace

void SetDisplayStart(uint16_t address) {
  pc::OutW(CrtcPort, static_cast<uint16_t>(0x0C | pc::Hi(address) << 8));
  pc::OutW(CrtcPort, static_cast<uint16_t>(0x0D | pc::Lo(address) << 8));
}

void SetSplitLine(uint16_t line) {
  pc::DisableInterrupts();
  // Bit 0 is dropped: 401 splits where 400 does.
  pc::OutW(CrtcPort, static_cast<uint16_t>(0x18 | (line & 0xFE) << 8));
  SetCrtcBits(0x07, 0x10, (line & 0x100) != 0);  // line compare bit 8, outside the protection
  SetCrtcBits(0x09, 0x40, (line & 0x200) != 0);  // line compare bit 9
  pc::EnableInterrupts();
}

void WaitRetrace() {
  // Wait for the end of a retrace already running, so that the return marks
  // the start of a new one and the caller gets one whole frame.
  while (pc::In(InputStatusPort) & VerticalRetrace) {
  }
  while (!(pc::In(InputStatusPort) & VerticalRetrace)) {
  }
}
