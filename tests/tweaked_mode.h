// The tweaked 256 x 256 mode programmed straight through the ports, the way
// the program does it, for the VGA tests and the frame benchmark; and the
// two port sequences they wait and scroll with.
#pragma once
#include <cstdint>

#include "platform/bus.h"

namespace testpc {

struct ModeEntry {
  uint16_t port;
  uint8_t index;
  uint8_t value;
};

// The 23 register writes of the tweaked mode.
inline constexpr ModeEntry kModeTable[23] = {
    {0x3D4, 0x00, 0x5F}, {0x3D4, 0x01, 0x3F}, {0x3D4, 0x02, 0x40}, {0x3D4, 0x03, 0x82},
    {0x3D4, 0x04, 0x4E}, {0x3D4, 0x05, 0x9A}, {0x3D4, 0x06, 0x23}, {0x3D4, 0x07, 0xB2},
    {0x3D4, 0x08, 0x00}, {0x3D4, 0x09, 0x61}, {0x3D4, 0x10, 0x0A}, {0x3D4, 0x11, 0xAC},
    {0x3D4, 0x12, 0xFF}, {0x3D4, 0x13, 0x20}, {0x3D4, 0x14, 0x00}, {0x3D4, 0x15, 0x07},
    {0x3D4, 0x16, 0x17}, {0x3D4, 0x17, 0xE3}, {0x3C4, 0x01, 0x01}, {0x3C4, 0x04, 0x04},
    {0x3CE, 0x05, 0x40}, {0x3CE, 0x06, 0x05}, {0x3C0, 0x10, 0x41}};

// A video mode set through the BIOS (int 10h, AH = 0).
inline void SetMode(uint8_t mode) {
  pc::Regs r;
  r.ax = mode;
  pc::Interrupt(0x10, r);
}

// Mode 13h, the CRTC unlocked, the table, then the 28 MHz clock.
inline void ProgramTweakedMode() {
  SetMode(0x13);
  pc::Out(0x3D4, 0x11);
  const uint8_t v = pc::In(0x3D5);
  pc::OutW(0x3D4, static_cast<uint16_t>(0x11 | (v & 0x7F) << 8));
  for (const ModeEntry& e : kModeTable) {
    pc::Out(e.port, e.port == 0x3C0 ? static_cast<uint8_t>(e.index + 0x20) : e.index);
    pc::Out(static_cast<uint16_t>(e.port + 1), e.value);
  }
  pc::Out(0x3C2, 0x07);
}

// Until the start of the next vertical retrace.
inline void WaitRetrace() {
  while (pc::In(0x3DA) & 0x08) {
  }
  while (!(pc::In(0x3DA) & 0x08)) {
  }
}

inline void SetDisplayStart(uint16_t address) {
  pc::OutW(0x3D4, static_cast<uint16_t>(0x0C | (address & 0xFF00)));
  pc::OutW(0x3D4, static_cast<uint16_t>(0x0D | (address & 0x00FF) << 8));
}

}  // namespace testpc
