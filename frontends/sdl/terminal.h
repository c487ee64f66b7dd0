// The text phase on the terminal the window front end was started from.
#pragma once
#include <cstdint>

namespace front {

// True when standard input is a terminal.
bool StdinIsTerminal();

// Waits for one key on the terminal (no echo, no line editing) and returns
// the BIOS code it stands for; Enter when the terminal gives nothing, 0 when
// an end signal came first (frontends/common/end_signals.h).
uint16_t ReadTerminalKey();

}  // namespace front
