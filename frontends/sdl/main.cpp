// piq [/DEBUG]: the program in an SDL2 window. Host settings come from the
// environment (PIQ_SCALE, PIQ_FULLSCREEN, PIQ_ASPECT): the command line is
// the program's own.
#include <unistd.h>

#include <cstdio>

#include "frontends/common/end_signals.h"
#include "frontends/common/file_size_signal.h"
#include "frontends/common/program_dir.h"
#include "frontends/common/recovery_dir.h"
#include "frontends/sdl/sdl_host.h"
#include "platform/machine.h"
#include "shell/piq.h"

int main(int argc, char** argv) {
  front::IgnoreFileSizeSignal();
  front::InstallEndSignals();
  pc::MachineConfig config;
  front::ApplyProgramLocation(config);
  front::ApplyRecoveryDir(config, true, "piq");
  for (int i = 1; i < argc; ++i) config.params.emplace_back(argv[i]);

  auto* host = new front::SdlHost(front::WindowSettingsFromEnvironment());
  auto* machine = new pc::Machine(config, host);
  pc::SetCurrent(machine);
  int status = 0;
  try {
    status = RunPiq();
  } catch (const pc::RunEnded& end) {
    status = end.status;
  }
  std::fflush(nullptr);
  // The run may have ended deep inside the program: no destructor may run
  // over its half-finished state. Only the window is closed properly.
  delete host;
  _exit(status);
}
