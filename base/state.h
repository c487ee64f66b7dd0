// The state of the lowest layer that every room reads: the menu state, the
// chosen tool and colour, the program's directory, the last key, the log's
// switch and the random generator. One record a run; Base() is the present
// run's (see base/current.h).
#pragma once
#include <cstdint>
#include <string>

#include "base/current.h"
#include "platform/dos.h"

struct BaseState {
  int16_t MenuState = 0;     // 0 drawing, 1 strip shown, 2 strip and option panel
  uint8_t CurrentTool = 0;   // icon 0..15 of the strip
  uint8_t CurrentColor = 0;  // drawing colour, a DAC index
  std::string ProgramDir;
  uint16_t LastKey = 0xFFFF;  // FFFFh: no key
  bool DebugMode = false;     // /DEBUG: the log is written
  uint16_t NonFatalErrors = 0;
  pc::dos::Handle LogFile = -1;  // the open log, -1 when there is none
  uint32_t RandSeed = 0;         // the pseudo-random generator's state
};

inline BaseState& Base() { return CurrentRecord<BaseState>::Get(); }
