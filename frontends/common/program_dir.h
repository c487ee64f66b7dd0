// Where the program's own files live: beside the executable, or where
// PIQ_PROGRAM_DIR points (tests run many programs at once, each with its own
// directory for PIQ.PCX, PIQMENU.PCX and PIQ_LOG.TXT).
#pragma once
#include <string>

namespace front {

// The directory of the running executable, without a trailing slash; "."
// when the system cannot tell.
std::string ExecutableDir();

// PIQ_PROGRAM_DIR when set and not empty, otherwise ExecutableDir().
std::string ProgramDirectory();

// The host path given to the machine as the program file.
std::string ProgramFilePath();

}  // namespace front
