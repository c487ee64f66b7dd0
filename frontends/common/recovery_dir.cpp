/*
 * Picks a directory, makes it if missing, checks that it can be written, and hands its absolute
 * path to the machine's configuration. A failure on the way becomes a warning with an empty dir.
 * The environment variable wins over use_default; with neither, dir and warning both stay empty.
 */
#include "frontends/common/recovery_dir.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "frontends/common/program_dir.h"
#include "platform/machine.h"

namespace fs = std::filesystem;

namespace front {

namespace {

// Makes dir and the folders above it that are missing, each the user's alone.
std::error_code MakePrivate(const fs::path& dir) {
  std::error_code ec;
  if (fs::is_directory(dir, ec)) return {};
  const fs::path parent = dir.parent_path();
  // Parents come first: with only /a present, /a/b/c makes /a/b, then /a/b/c. The root, its own
  // parent, ends the recursion.
  if (!parent.empty() && parent != dir) {
    if (std::error_code up = MakePrivate(parent)) return up;
  }
  // False without an error means the directory was already there, so only one made here has its
  // mode changed.
  if (fs::create_directory(dir, ec)) fs::permissions(dir, fs::perms::owner_all, ec);
  if (ec) return ec;
  if (!fs::is_directory(dir, ec)) return ec ? ec : std::make_error_code(std::errc::not_a_directory);
  return {};
}

}  // namespace

RecoveryDir LocateRecoveryDir(bool use_default, const std::string& program) {
  RecoveryDir out;
  std::string dir;
  // Set but empty counts as unset.
  if (const char* set = std::getenv("PIQ_RECOVERY_DIR"); set && *set) {
    dir = set;
  } else if (use_default) {
    const std::string state = UserStateDir();
    if (state.empty()) {
      out.warning = program + ": no home directory for the recovery directory; unsaved pictures are not kept";
      return out;
    }
    dir = (fs::path(state) / "recovery").string();
  } else {
    return out;
  }
  std::error_code ec;
  const fs::path absolute = fs::absolute(dir, ec).lexically_normal();
  if (!ec) ec = MakePrivate(absolute);
  // Making files in a directory needs both write and search permission.
  if (!ec && access(dir.c_str(), W_OK | X_OK) != 0) ec = std::error_code(errno, std::generic_category());
  if (ec) {
    out.warning = program + ": cannot use the recovery directory " + dir + ": " + ec.message() +
                  "; unsaved pictures are not kept";
    return out;
  }
  out.dir = absolute.string();
  return out;
}

void ApplyRecoveryDir(pc::MachineConfig& config, bool use_default, const std::string& program) {
  const RecoveryDir r = LocateRecoveryDir(use_default, program);
  if (!r.warning.empty()) std::cerr << r.warning << "\n";
  config.keep_dir = r.dir;
}

}  // namespace front
