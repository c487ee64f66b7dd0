// The PC as the program sees it: I/O ports, the 64 KB video memory window
// at segment A000h, and the BIOS and driver interrupts. Every call goes to
// the machine that a front end made current (pc::SetCurrent in machine.h).
#pragma once
#include <cstdint>

namespace pc {

// Register image of a software interrupt. es_di stands for the far pointer
// ES:DI (the 256-byte VESA information blocks); ds_dx likewise for DS:DX.
struct Regs {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0;
  bool zf = false;   // zero flag after the call
  bool cf = false;   // carry flag after the call
  uint8_t* es_di = nullptr;
  uint8_t* ds_dx = nullptr;
};

inline uint8_t Lo(uint16_t w) { return static_cast<uint8_t>(w & 0xFF); }
inline uint8_t Hi(uint16_t w) { return static_cast<uint8_t>(w >> 8); }

// Port I/O. OutW writes the low byte to port and the high byte to port + 1,
// as a 16-bit OUT does on a PC.
void Out(uint16_t port, uint8_t value);
void OutW(uint16_t port, uint16_t value);
uint8_t In(uint16_t port);

// The CPU window A000:0000..A000:FFFF onto video memory.
uint8_t ReadWindow(uint16_t offset);
void WriteWindow(uint16_t offset, uint8_t value);
// REP MOVSB inside the window: count bytes, each read at src + i and then
// written at dest + i, forward, offsets wrapping at 64 KB. The effect is that
// of the single reads and writes (latches included); the card takes whole
// runs at once where it can, which is what makes latch copies cheap.
void MoveWindow(uint16_t dest, uint16_t src, uint16_t count);
// REP MOVSB and REP STOSB between main memory and the window: count bytes
// read from offset + i into dest[i], count bytes src[i] written to
// offset + i, count writes of value; forward, offsets wrapping at 64 KB.
// The effect is that of the single accesses, latches included.
void ReadWindowRun(uint16_t offset, uint8_t* dest, uint16_t count);
void WriteWindowRun(uint16_t offset, const uint8_t* src, uint16_t count);
void FillWindow(uint16_t offset, uint8_t value, uint16_t count);

// Software interrupts: 10h video and VESA BIOS, 16h keyboard BIOS,
// 33h mouse driver. (MS-DOS services are typed calls in dos.h.)
void Interrupt(uint8_t vector, Regs& regs);

// CLI/STI: nothing runs behind the program's back here, so both are no-ops
// kept for the places where the program brackets register sequences.
inline void DisableInterrupts() {}
inline void EnableInterrupts() {}

}  // namespace pc
