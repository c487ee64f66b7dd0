// Where unsaved pictures are kept between runs (the machine's keep store):
// PIQ_RECOVERY_DIR when set, otherwise, for the window, $XDG_STATE_HOME/piq/
// recovery (~/.local/state/piq/recovery), the same whether Piq+ runs
// installed or from a build directory. piq-script keeps nothing unless
// PIQ_RECOVERY_DIR is set, so that test runs stay apart. Directories that
// are made are the user's alone (0700).
#pragma once
#include <string>

namespace pc {
struct MachineConfig;
}

namespace front {

struct RecoveryDir {
  std::string dir;      // "" for none
  std::string warning;  // a line for stderr when the directory cannot be used
};

// program names the front end in the warning ("piq", "piq-script").
RecoveryDir LocateRecoveryDir(bool use_default, const std::string& program);

// Sets MachineConfig::keep_dir from LocateRecoveryDir; prints its warning,
// if any, on stderr, and the program then runs without one.
void ApplyRecoveryDir(pc::MachineConfig& config, bool use_default, const std::string& program);

}  // namespace front
