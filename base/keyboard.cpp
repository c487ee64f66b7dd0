#include "base/keyboard.h"

#include "base/state.h"
#include "platform/bus.h"


uint16_t ReadKeyExt() {
  pc::Regs r;
  r.ax = 0x1000;  // extended read: waits, then takes the key
  pc::Interrupt(0x16, r);
  const uint8_t scan = pc::Hi(r.ax);
  const uint8_t character = pc::Lo(r.ax);
  // Keys without a character, the grey keys (E0h in either byte) and the
  // keypad's Enter and / keep their whole word; the rest is the character.
  if (scan == 0xE0 || character == 0xE0 || character == 0) return r.ax;
  return character;
}

bool KeyWaiting() {
  pc::Regs r;
  r.ax = 0x1100;  // extended peek: the zero flag clear means a key waits
  pc::Interrupt(0x16, r);
  return !r.zf;
}

bool KeyPoll() {
  if (!KeyWaiting()) return false;
  uint16_t code = ReadKeyExt();
  if (code >= 0x61 && code <= 0x7A) code = static_cast<uint16_t>(code - 0x20);
  Base().LastKey = code;
  return true;
}

void FlushKeys() {
  while (KeyWaiting()) ReadKeyExt();
}

void KeyboardInit() {
  Base().LastKey = 0xFFFF;
  FlushKeys();
}
