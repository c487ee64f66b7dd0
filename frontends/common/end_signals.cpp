/*
 * SIGINT sets one flag and SIGTERM or SIGHUP the other; TakeEndSignal reads and clears both, so an
 * interrupt that came along with an end is dropped with it.
 */
#include "frontends/common/end_signals.h"

#include <csignal>

namespace front {

namespace {

// volatile sig_atomic_t is a type a handler may portably write while ordinary code reads it.
volatile sig_atomic_t interrupted = 0;
volatile sig_atomic_t ended = 0;
bool installed = false;

extern "C" void OnEndSignal(int signal) {
  if (signal == SIGINT)
    interrupted = 1;
  else
    ended = 1;
}

}  // namespace

void InstallEndSignals() {
  if (installed) return;
  installed = true;
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocking read returns with EINTR
  for (const int s : {SIGTERM, SIGHUP, SIGINT}) sigaction(s, &action, nullptr);
}

EndSignal TakeEndSignal() {
  const bool end = ended != 0;
  const bool interrupt = interrupted != 0;
  ended = 0;
  interrupted = 0;
  if (end) return EndSignal::End;
  return interrupt ? EndSignal::Interrupt : EndSignal::None;
}

bool EndSignalPending() { return ended != 0 || interrupted != 0; }

}  // namespace front
