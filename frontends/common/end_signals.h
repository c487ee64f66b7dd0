// The signals that ask a front end to end: SIGTERM and SIGHUP (a logout, a
// shutdown, a closed terminal) and SIGINT (Ctrl+C in the terminal). The
// handlers only note that a signal came; the front end looks at its pumps
// and acts there: in the text phase, where nothing can be lost, the run ends
// at once; in the editor SIGINT acts as the close button, while SIGTERM and
// SIGHUP ask the program (through the machine's session) to keep its
// unsaved pictures and end, and end the run themselves if it has not within
// kEndGrace. Interrupted system calls are not restarted, so a blocking read
// returns for the front end to look.
#pragma once
#include <chrono>

namespace front {

enum class EndSignal { None, Interrupt, End };

inline constexpr std::chrono::milliseconds kEndGrace{1500};

// Installs the handlers (once; later calls do nothing).
void InstallEndSignals();

// The strongest signal that came since the last call (End over Interrupt),
// and forgets it.
EndSignal TakeEndSignal();

// True while a signal waits to be taken.
bool EndSignalPending();

}  // namespace front
