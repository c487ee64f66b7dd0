// Mouse driver, interrupt 33h: motion counters in mickeys and button bits,
// fed by the front end. One mickey is one host pixel of motion.
#pragma once
#include <cstdint>
#include <functional>
#include <utility>

namespace pc {

class Machine;
struct Regs;

class MouseDevice {
 public:
  enum Button : int { kLeft = 0, kRight = 1, kMiddle = 2 };

  explicit MouseDevice(Machine& m);

  // AX=0000h reset, 0003h buttons and position, 000Bh motion counters. With
  // no mouse configured only the reset answers (AX=0); every other call
  // leaves the registers alone, as with no driver loaded.
  void Interrupt(Regs& regs);

  // Front-end side.
  void AddMotion(int dx, int dy);
  void SetButton(int button, bool down);  // 0 left, 1 right, 2 middle; others ignored
  uint16_t Buttons() const { return buttons_; }
  // The program's polls so far: its reads of the motion counters (function
  // 000Bh), each of which it follows with a read of the buttons. A front end
  // holds a quick click until one poll has seen it.
  uint64_t Polls() const { return polls_; }
  // Called at the start of every 000Bh call, before it answers and before
  // Polls() counts it: a front end passes on the button changes due then.
  void SetPollHook(std::function<void()> hook) { poll_hook_ = std::move(hook); }

  // The counts that the next 000Bh call returns.
  int16_t PendingX() const { return static_cast<int16_t>(mickeys_x_); }
  int16_t PendingY() const { return static_cast<int16_t>(mickeys_y_); }

 private:
  Machine& m_;
  int32_t mickeys_x_ = 0, mickeys_y_ = 0;  // kept within int16 range
  int32_t x_ = 320, y_ = 100;              // driver position, 0..639 x 0..199
  uint16_t buttons_ = 0;
  uint64_t polls_ = 0;
  std::function<void()> poll_hook_;
};

}  // namespace pc
