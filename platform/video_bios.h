// The video BIOS and its VESA extension (interrupt 10h): mode set for modes
// 13h and 3, the display combination code, and the VESA controller and mode
// information and window control.
#pragma once
#include <cstdint>

#include "platform/bus.h"
#include "platform/vga.h"

namespace pc {

class Machine;

class VideoBios {
 public:
  explicit VideoBios(Machine& m);
  void Interrupt(Regs& regs);

 private:
  void SetMode(Regs& regs);
  void Vesa(Regs& regs);
  Machine& m_;
};

}  // namespace pc
