/*
 * Decides which directory the program sees as its own and enters it in the machine's
 * configuration. LocateProgram tries the environment variable, then the executable's directory,
 * then the user's state directory, and returns at the first that applies. When the state directory
 * cannot be had, it falls back to the shared pictures' directory and leaves a warning for
 * ApplyProgramLocation to print.
 */
#include "frontends/common/program_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "platform/machine.h"

namespace front {

namespace fs = std::filesystem;

namespace {

// The artwork is the one file the program cannot start without.
constexpr const char* kMarker = "PIQMENU.PCX";

bool HoldsPictures(const fs::path& dir) {
  std::error_code ec;
  // With an error code passed in, a missing or unreadable path gives false instead of an
  // exception.
  return fs::is_regular_file(dir / kMarker, ec);
}

std::string Normal(const fs::path& p) {
  std::error_code ec;
  const fs::path abs = fs::absolute(p, ec);
  // Works on the text alone: "." and ".." are folded, symbolic links are not followed.
  return (ec ? p : abs).lexically_normal().string();
}

}  // namespace

std::string ExecutableDir() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return ".";
  return exe.parent_path().string();
}

std::string UserStateDir() {
  const char* xdg = std::getenv("XDG_STATE_HOME");
  if (xdg && *xdg == '/') return (fs::path(xdg) / "piq").string();
  const char* home = std::getenv("HOME");
  std::string h = home && *home ? home : "";
  if (h.empty()) {
    // Without a usable HOME, the password database supplies the home directory.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) h = pw->pw_dir;
  }
  if (h.empty()) return std::string();
  return (fs::path(h) / ".local" / "state" / "piq").string();
}

ProgramLocation LocateProgram(const std::string& exe_dir) {
  ProgramLocation loc;
  const char* dir = std::getenv("PIQ_PROGRAM_DIR");
  if (dir && *dir) {
    loc.program_dir = Normal(dir);
    return loc;
  }
  const fs::path exe(exe_dir);
  const fs::path share = (exe / ".." / "share" / "piq").lexically_normal();
  // Pictures found in neither place also end here, so no state directory is created for them.
  if (HoldsPictures(exe) || !HoldsPictures(share)) {
    loc.program_dir = exe_dir;
    return loc;
  }
  // Installed: the shared pictures show through in the user's own directory.
  loc.data_dir = share.string();
  const std::string state = UserStateDir();
  std::error_code ec;
  // create_directories gives true only when it made the directory, so one that already exists
  // keeps its permissions. An error here leaves ec set, which skips the next test and ends up in
  // the warning.
  if (!state.empty()) {
    // A new state directory is the user's alone, as the XDG rules ask.
    if (fs::create_directories(state, ec) && !ec) fs::permissions(state, fs::perms::owner_all, ec);
    if (!ec && fs::is_directory(state, ec)) {
      loc.program_dir = state;
      return loc;
    }
  }
  loc.warning = "piq: cannot create the state directory " + (state.empty() ? std::string("(no home directory)") : state) +
                (ec ? ": " + ec.message() : std::string()) + "; the log is not written";
  loc.program_dir = share.string();
  // The shared directory is now the program's own, so nothing needs to show through.
  loc.data_dir.clear();
  return loc;
}

void ApplyProgramLocation(pc::MachineConfig& config) {
  const ProgramLocation loc = LocateProgram(ExecutableDir());
  if (!loc.warning.empty()) std::cerr << loc.warning << "\n";
  config.program_path = (fs::path(loc.program_dir) / "PIQ.EXE").string();
  config.program_data_dir = loc.data_dir;
}

}  // namespace front
