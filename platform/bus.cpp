/*
 * Forwards port, video window and interrupt calls to the one machine held in a file-wide pointer.
 * SetCurrent must run before the first access, since each access goes through Current, which ends
 * the process when the pointer is null. Port writes are also logged when the machine has a log;
 * reads and window accesses are not.
 */
#include "platform/bus.h"

#include <cstdio>
#include <cstdlib>

#include "platform/machine.h"

namespace pc {

namespace {
Machine* current = nullptr;
}

// Keeps the bare pointer and takes no ownership, so the machine must stay alive until another one,
// or null, is set.
void SetCurrent(Machine* machine) { current = machine; }

Machine* CurrentOrNull() { return current; }

Machine& Current() {
  if (!current) {
    std::fputs("piq: no machine is current\n", stderr);
    std::abort();
  }
  return *current;
}

void Out(uint16_t port, uint8_t value) {
  Machine& m = Current();
  if (m.port_writes) m.port_writes->emplace_back(port, value);
  m.vga.Out(port, value);
}

void OutW(uint16_t port, uint16_t value) {
  Machine& m = Current();
  // Logged as two byte writes, low byte first, though the card gets one word: OutW(0x3C4, 0x0F02)
  // logs 0x02 for port 0x3C4, then 0x0F for 0x3C5.
  if (m.port_writes) {
    m.port_writes->emplace_back(port, Lo(value));
    m.port_writes->emplace_back(static_cast<uint16_t>(port + 1), Hi(value));
  }
  m.vga.OutW(port, value);
}

uint8_t In(uint16_t port) { return Current().vga.In(port); }

uint8_t ReadWindow(uint16_t offset) { return Current().vga.ReadWindow(offset); }

void WriteWindow(uint16_t offset, uint8_t value) { Current().vga.WriteWindow(offset, value); }

void MoveWindow(uint16_t dest, uint16_t src, uint16_t count) {
  Current().vga.MoveWindow(dest, src, count);
}

void ReadWindowRun(uint16_t offset, uint8_t* dest, uint16_t count) {
  Current().vga.ReadWindowRun(offset, dest, count);
}

void WriteWindowRun(uint16_t offset, const uint8_t* src, uint16_t count) {
  Current().vga.WriteWindowRun(offset, src, count);
}

void FillWindow(uint16_t offset, uint8_t value, uint16_t count) { Current().vga.FillWindow(offset, value, count); }

void Interrupt(uint8_t vector, Regs& regs) {
  Machine& m = Current();
  switch (vector) {
    case 0x10: m.video_bios.Interrupt(regs); break;
    case 0x16: m.keyboard.Interrupt(regs); break;
    case 0x33: m.mouse.Interrupt(regs); break;
    default: break;  // nothing answers: registers come back unchanged
  }
}

}  // namespace pc
