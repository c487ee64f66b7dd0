#include "frontends/common/program_dir.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace front {

std::string ExecutableDir() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return ".";
  return exe.parent_path().string();
}

std::string ProgramDirectory() {
  const char* dir = std::getenv("PIQ_PROGRAM_DIR");
  if (dir && *dir) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(dir, ec);
    return ec ? std::string(dir) : p.lexically_normal().string();
  }
  return ExecutableDir();
}

std::string ProgramFilePath() {
  std::filesystem::path p(ProgramDirectory());
  return (p / "PIQ.EXE").string();
}

}  // namespace front
