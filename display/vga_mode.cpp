#include "display/vga_mode.h"

#include <array>

#include "base/log.h"
#include "display/vga_ports.h"
#include "platform/bus.h"

namespace {

// One register write of the tweaked mode: the index goes to Port, the value
// to Port + 1.
struct ModeRegister {
  uint16_t Port = 0;
  uint8_t Index = 0;
  uint8_t Value = 0;
};


// Mode 13h turned into 256 x 256 unchained: 64 bytes per plane and line,
// each pixel row on two scan lines, 549 scan lines of 100 characters.
// The line compare (CRTC 18h) keeps mode 13h's value; with the overflow bits
// set by the 07h and 09h entries it gives 3FFh, no split.
constexpr std::array<ModeRegister, 23> ModeTable = {{
    {CrtcPort, 0x00, 0x5F},       // horizontal total: 100 characters
    {CrtcPort, 0x01, 0x3F},       // horizontal display end: 64 characters = 256 pixels
    {CrtcPort, 0x02, 0x40},       // start horizontal blanking
    {CrtcPort, 0x03, 0x82},       // end horizontal blanking
    {CrtcPort, 0x04, 0x4E},       // start horizontal retrace
    {CrtcPort, 0x05, 0x9A},       // end horizontal retrace, bit 5 of the blanking end
    {CrtcPort, 0x06, 0x23},       // vertical total, low 8 bits of 223h
    {CrtcPort, 0x07, 0xB2},       // overflow: display end 8, line compare 8, total 9, retrace 9
    {CrtcPort, 0x08, 0x00},       // preset row scan
    {CrtcPort, 0x09, 0x61},       // two scan lines per row; line compare 9, blanking start 9
    {CrtcPort, 0x10, 0x0A},       // vertical retrace start 20Ah
    {CrtcPort, 0x11, 0xAC},       // retrace end 20Ch, protect bit set again
    {CrtcPort, 0x12, 0xFF},       // vertical display end 1FFh: 256 rows
    {CrtcPort, 0x13, 0x20},       // offset: 64 bytes per line in every plane
    {CrtcPort, 0x14, 0x00},       // doubleword addressing off
    {CrtcPort, 0x15, 0x07},       // start vertical blanking 207h
    {CrtcPort, 0x16, 0x17},       // end vertical blanking
    {CrtcPort, 0x17, 0xE3},       // byte addressing, sync on
    {SequencerPort, 0x01, 0x01},  // 8-dot characters, screen on
    {SequencerPort, 0x04, 0x04},  // chain-4 and odd/even off: planes addressed separately
    {GraphicsPort, 0x05, 0x40},   // 256-colour shift, write mode 0, read mode 0
    {GraphicsPort, 0x06, 0x05},   // graphics, 64 KB window at A0000h
    {AttributePort, 0x10, 0x41},  // graphics, 8-bit colour
}};

// Bit of the attribute index that keeps the palette on the display; without
// it the screen goes blank while the register is written.
constexpr uint8_t PaletteSourceBit = 0x20;

// CRTC at 3Dxh, memory on, clock 1 (28.322 MHz), both syncs positive.
constexpr uint8_t MiscOutput28Mhz = 0x07;

}  // namespace

void SetVideoMode(uint8_t mode) {
  pc::Regs r;
  r.ax = mode;  // AH = 00h: set mode
  pc::Interrupt(0x10, r);
}

void UnlockCrtc() {
  pc::Out(CrtcPort, 0x11);
  const uint8_t value = pc::In(CrtcPort + 1);
  pc::OutW(CrtcPort, static_cast<uint16_t>(0x11 | (value & 0x7F) << 8));
}

void InitGraphics() {
  DebugLog("InitGraphics", "initialising vga registers", true);
  SetVideoMode(0x13);
  UnlockCrtc();
  for (const ModeRegister& e : ModeTable) {
    // The attribute controller takes index and data on one port pair with a
    // flip-flop; after the mode set it stands at the index.
    const uint8_t index = e.Port == AttributePort ? static_cast<uint8_t>(e.Index + PaletteSourceBit) : e.Index;
    pc::Out(e.Port, index);
    pc::Out(static_cast<uint16_t>(e.Port + 1), e.Value);
  }
  DebugLog("InitGraphics", "Setting vga clock to 28 Mhz", true);
  pc::Out(MiscOutputPort, MiscOutput28Mhz);
}
