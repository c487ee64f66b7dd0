// Temporary directories of a test's own, so that tests running in parallel
// (ctest -j) never meet in one.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace testpc {

// A fresh directory stem-XXXXXX under the system's temporary directory.
inline std::filesystem::path MakeTempDir(const char* stem) {
  std::string tmpl = (std::filesystem::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
  if (mkdtemp(tmpl.data()) == nullptr) ADD_FAILURE() << "no temporary directory";
  return tmpl;
}

// A fresh directory with an all-capital 8.3 name, the two letters of
// `prefix` and six hex digits: the DOS view shows it as it is, whatever
// other tests put beside it. Canonical; empty when none could be made.
inline std::filesystem::path MakeDosTempDir(const char* prefix) {
  std::random_device rd;
  for (int tries = 0; tries < 100; ++tries) {
    char name[16];
    std::snprintf(name, sizeof name, "%.2s%06X", prefix, static_cast<unsigned>(rd() & 0xFFFFFF));
    const std::filesystem::path p = std::filesystem::temp_directory_path() / name;
    if (mkdir(p.c_str(), 0700) == 0) return std::filesystem::canonical(p);
  }
  return {};
}

// The directory and all in it gone, also after a test took its own
// permissions away; errors are ignored.
inline void RemoveTempDir(const std::filesystem::path& dir) {
  if (dir.empty()) return;
  std::error_code ec;
  std::filesystem::permissions(dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(dir, ec);
}

}  // namespace testpc
