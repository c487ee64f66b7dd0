// Where the program's own files live. The program sees one directory that
// holds PIQ.PCX and PIQMENU.PCX and receives PIQ_LOG.TXT:
//  - PIQ_PROGRAM_DIR, when set (tests run many programs at once, each with
//    its own directory);
//  - the executable's directory, when the pictures stand beside it (a build
//    directory);
//  - for an installed program (the pictures in PREFIX/share/piq beside
//    PREFIX/bin), the user's state directory, $XDG_STATE_HOME/piq or
//    ~/.local/state/piq, through which the shared pictures show: the
//    machine reads a file the state directory lacks from PREFIX/share/piq,
//    and the log is written into the state directory.
#pragma once
#include <string>

namespace pc {
struct MachineConfig;
}

namespace front {

// The directory of the running executable, without a trailing slash; "."
// when the system cannot tell.
std::string ExecutableDir();

// The user's state directory for Piq+ ($XDG_STATE_HOME/piq when that is an
// absolute path, otherwise $HOME/.local/state/piq); "" when neither is known.
std::string UserStateDir();

struct ProgramLocation {
  std::string program_dir;  // the directory the program sees as its own
  std::string data_dir;     // shows through in program_dir; "" for none
  std::string warning;      // a line for stderr when the state directory cannot be made
};

// Decides as described above; creates the state directory of an installed
// program. exe_dir is the executable's directory.
ProgramLocation LocateProgram(const std::string& exe_dir);

// Sets the program file and the data directory of a machine's configuration
// from LocateProgram(ExecutableDir()); prints its warning, if any, on stderr.
void ApplyProgramLocation(pc::MachineConfig& config);

}  // namespace front
