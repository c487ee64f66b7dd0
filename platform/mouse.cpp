#include "platform/mouse.h"

#include <algorithm>

#include "platform/bus.h"
#include "platform/machine.h"

namespace pc {

namespace {

constexpr int32_t kMin16 = -32768, kMax16 = 32767;

// Adds without leaving the 16-bit range: a fast mouse between two reads
// loses the excess instead of wrapping round to the other direction.
int32_t AddSaturated(int32_t counter, int delta) {
  const int64_t sum = static_cast<int64_t>(counter) + delta;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, kMin16, kMax16));
}

}  // namespace

MouseDevice::MouseDevice(Machine& m) : m_(m) {}

void MouseDevice::AddMotion(int dx, int dy) {
  mickeys_x_ = AddSaturated(mickeys_x_, dx);
  mickeys_y_ = AddSaturated(mickeys_y_, dy);
  // The driver's own position, in its default 640 x 200 range; the program
  // never reads it, but function 3 reports something sensible.
  x_ = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(x_) + dx, 0, 639));
  y_ = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(y_) + dy, 0, 199));
}

void MouseDevice::SetButton(int button, bool down) {
  if (button < 0 || button > 2) return;
  const uint16_t bit = static_cast<uint16_t>(1u << button);
  buttons_ = down ? (buttons_ | bit) : (buttons_ & ~bit);
}

void MouseDevice::Interrupt(Regs& regs) {
  if (!m_.config().mouse_present) {
    if (regs.ax == 0x0000) regs.ax = 0;  // no driver: the reset reports failure
    return;
  }
  switch (regs.ax) {
    case 0x0000:  // reset: counters cleared, cursor to the centre
      regs.ax = 0xFFFF;
      regs.bx = 2;
      mickeys_x_ = mickeys_y_ = 0;
      x_ = 320;
      y_ = 100;
      break;
    case 0x0003:  // button status and position
      regs.bx = buttons_;
      regs.cx = static_cast<uint16_t>(x_);
      regs.dx = static_cast<uint16_t>(y_);
      break;
    case 0x000B:  // motion counters since the last read
      if (poll_hook_) poll_hook_();
      ++polls_;
      regs.cx = static_cast<uint16_t>(static_cast<int16_t>(mickeys_x_));
      regs.dx = static_cast<uint16_t>(static_cast<int16_t>(mickeys_y_));
      mickeys_x_ = mickeys_y_ = 0;
      break;
    default:
      break;
  }
}

}  // namespace pc
