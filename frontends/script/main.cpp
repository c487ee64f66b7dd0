// piq-script SCRIPT [ARG...]: the program without a window, its input read
// from SCRIPT, ARG given to it as its command line.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "frontends/common/file_size_signal.h"
#include "frontends/common/program_dir.h"
#include "frontends/common/recovery_dir.h"
#include "frontends/common/script.h"
#include "frontends/common/script_host.h"
#include "platform/machine.h"
#include "shell/piq.h"

namespace {

[[noreturn]] void Leave(int status) {
  // The run may end deep inside the program (a hook threw RunEnded): no
  // destructor may run over its half-finished state, so leave at once.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  _exit(status);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: piq-script SCRIPT [ARG...]\n";
    return 2;
  }
  front::IgnoreFileSizeSignal();
  std::error_code ec;
  if (std::filesystem::is_directory(argv[1], ec)) {
    std::cerr << "piq-script: " << argv[1] << " is a directory, not a script\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::ostringstream text;
  // An empty file is an empty script; a file that opens but cannot be read
  // (a read error part of the way) is no script at all.
  if (!in || (in.peek() != std::ifstream::traits_type::eof() && !(text << in.rdbuf())) || in.bad()) {
    std::cerr << "piq-script: cannot read " << argv[1] << "\n";
    return 2;
  }

  const std::string cwd = std::filesystem::current_path(ec).string();
  front::Script script;
  std::string error;
  if (!front::ParseScript(text.str(), script, error, ec ? std::string() : cwd)) {
    std::cerr << "piq-script: " << argv[1] << ": " << error << "\n";
    return 2;
  }

  pc::MachineConfig config;
  script.host.ApplyTo(config);
  front::ApplyProgramLocation(config);
  front::ApplyRecoveryDir(config, false, "piq-script");
  for (int i = 2; i < argc; ++i) config.params.emplace_back(argv[i]);

  // Never destroyed: see Leave.
  auto* host = new front::ScriptHost(std::move(script), std::cout, std::cerr);
  auto* machine = new pc::Machine(config, host);
  pc::SetCurrent(machine);
  int status = 0;
  try {
    host->Begin(*machine);
    status = RunPiq();
  } catch (const pc::RunEnded& end) {
    status = end.status;
  }
  Leave(status);
}
