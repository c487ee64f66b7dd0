#include "platform/keyboard.h"

#include "platform/bus.h"
#include "platform/machine.h"

namespace pc {

namespace {

// What the original 16h functions 00h/01h make of an enhanced-keyboard word:
// the E0h marks of the grey keys become 0 and keypad Enter and / get their
// main-keyboard scan codes back. Keys that an 83/84-key keyboard does not
// have (F11, F12 and their combinations) are not returned at all.
bool ToStandard(uint16_t code, uint16_t& out) {
  const uint8_t scan = Hi(code), ch = Lo(code);
  if (scan == 0xE0) {  // keypad Enter and keypad /
    out = static_cast<uint16_t>((ch == 0x2F ? 0x35 : 0x1C) << 8 | ch);
    return true;
  }
  if (scan >= 0x85 && ch == 0) return false;  // F11, F12 and Ctrl/Alt extras
  out = ch == 0xE0 ? static_cast<uint16_t>(scan << 8) : code;
  return true;
}

}  // namespace

Keyboard::Keyboard(Machine& m) : m_(m) {}

void Keyboard::Push(uint16_t bios_code) {
  if (Full()) return;
  buffer_[(head_ + count_) % kCapacity] = bios_code;
  ++count_;
}

uint16_t Keyboard::Take() {
  const uint16_t code = buffer_[head_];
  head_ = (head_ + 1) % kCapacity;
  --count_;
  ++taken_;
  return code;
}

void Keyboard::WaitForKey() {
  // The host either puts a key in or throws RunEnded; a host that returns
  // empty-handed (a window pumping events) is simply asked again.
  while (Empty()) m_.host().OnKeyWait(m_);
}

void Keyboard::Interrupt(Regs& regs) {
  switch (Hi(regs.ax)) {
    case 0x10:  // read extended key
      WaitForKey();
      regs.ax = Take();
      break;
    case 0x11:  // extended key waiting
      regs.zf = Empty();
      if (!Empty()) regs.ax = Peek();
      break;
    case 0x00:  // read key
      for (;;) {
        WaitForKey();
        uint16_t code = 0;
        if (ToStandard(Take(), code)) {
          regs.ax = code;
          break;
        }
      }
      break;
    case 0x01:  // key waiting: keys the old function cannot give are dropped
      for (;;) {
        uint16_t code = 0;
        if (Empty()) {
          regs.zf = true;
          break;
        }
        if (ToStandard(Peek(), code)) {
          regs.zf = false;
          regs.ax = code;
          break;
        }
        Take();
      }
      break;
    default:
      break;
  }
}

}  // namespace pc
