// What a front end provides to the emulated PC: the moments at which the
// PC hands control to the outside world.
#pragma once
#include <cstdint>
#include <string_view>

namespace pc {

class Machine;

// Thrown by a host to end the run from inside one of its hooks (the script
// ran out, the window was closed twice). Program code never catches it.
struct RunEnded {
  int status;
};

class Host {
 public:
  virtual ~Host() = default;
  // The program stands in a vertical retrace wait: a new frame begins with
  // the registers as the program left them. Present it, take input, pace.
  virtual void OnRetrace(Machine& m) = 0;
  // The program asked for a delay of ms milliseconds (the clock has moved).
  virtual void OnDelay(Machine& m, uint32_t ms) = 0;
  // The program waits for a key and the buffer is empty: put one in the
  // buffer, or throw RunEnded.
  virtual void OnKeyWait(Machine& m) = 0;
  // Text written to the text screen (code page 437).
  virtual void OnText(Machine& m, std::string_view cp437) = 0;
  // The video mode was set through the BIOS (13h graphics, 3 text).
  virtual void OnModeSet(Machine& m, uint8_t mode) = 0;
};

}  // namespace pc
