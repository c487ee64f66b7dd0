// Where the front ends find the program's directory: PIQ_PROGRAM_DIR, a
// build directory, or an installed program with the user's state directory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "frontends/common/program_dir.h"
#include "tests/env_var.h"
#include "tests/temp_dirs.h"

namespace fs = std::filesystem;

namespace {

using testenv::EnvVar;

class ProgramLocationTest : public ::testing::Test {
 protected:
  void SetUp() override { root_ = testpc::MakeTempDir("piq-location"); }
  void TearDown() override { testpc::RemoveTempDir(root_); }
  static void Touch(const fs::path& p) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "x";
  }
  fs::path root_;
  // A null value stands for unset, so a PIQ_PROGRAM_DIR in the caller's environment cannot
  // override the search. As a member it holds for the whole test.
  EnvVar no_dir_{"PIQ_PROGRAM_DIR", nullptr};
};

TEST_F(ProgramLocationTest, BuildDirectoryAndOverride) {
  Touch(root_ / "build" / "PIQMENU.PCX");
  Touch(root_ / "share" / "piq" / "PIQMENU.PCX");  // pictures beside the executable win
  auto loc = front::LocateProgram((root_ / "build").string());
  EXPECT_EQ(loc.program_dir, (root_ / "build").string());
  EXPECT_EQ(loc.data_dir, "");

  // Neither directory is created, so the override is returned without having to exist, and the
  // dots are folded away: elsewhere/../mine becomes mine.
  const std::string mine = (root_ / "elsewhere" / ".." / "mine").string();
  EnvVar dir("PIQ_PROGRAM_DIR", mine.c_str());
  loc = front::LocateProgram((root_ / "build").string());
  EXPECT_EQ(loc.program_dir, (root_ / "mine").string());
  EXPECT_EQ(loc.data_dir, "");
}

TEST_F(ProgramLocationTest, InstalledUsesTheStateDirectory) {
  Touch(root_ / "prefix" / "share" / "piq" / "PIQMENU.PCX");
  fs::create_directories(root_ / "prefix" / "bin");
  const std::string bin = (root_ / "prefix" / "bin").string();
  const std::string share = (root_ / "prefix" / "share" / "piq").string();
  // The case table keeps only a pointer into this string, so the string has to outlive the loop.
  const std::string xdg_dir = (root_ / "xdg").string();
  struct Case {
    const char* xdg;  // XDG_STATE_HOME; relative ones are ignored
    fs::path expected;
  } cases[] = {
      {nullptr, root_ / "home" / ".local" / "state" / "piq"},
      {"", root_ / "home" / ".local" / "state" / "piq"},
      {"relative/state", root_ / "home" / ".local" / "state" / "piq"},
      {xdg_dir.c_str(), root_ / "xdg" / "piq"},
  };
  const std::string home_dir = (root_ / "home").string();
  EnvVar home("HOME", home_dir.c_str());
  for (const Case& c : cases) {
    // Scoped to one pass, so each case sets its own value. The first three cases expect the same
    // directory: the first call has to create it, the next two find it already there.
    EnvVar xdg("XDG_STATE_HOME", c.xdg);
    const auto loc = front::LocateProgram(bin);
    EXPECT_EQ(loc.program_dir, c.expected.string()) << (c.xdg ? c.xdg : "(unset)");
    EXPECT_EQ(loc.data_dir, share);
    EXPECT_EQ(loc.warning, "");
    EXPECT_TRUE(fs::is_directory(c.expected));
  }
  // The mask leaves just the permission bits: the created directory must be open to its owner and
  // closed to group and others (0700).
  EXPECT_EQ(fs::status(root_ / "xdg" / "piq").permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(ProgramLocationTest, StateDirectoryThatCannotBeMadeFallsBackToTheSharedOne) {
  Touch(root_ / "prefix" / "share" / "piq" / "PIQMENU.PCX");
  // A directory cannot be made below a regular file, whoever runs the test, so creating
  // blocked/piq has to fail.
  Touch(root_ / "blocked");  // a file where the state directory would go
  const std::string blocked = (root_ / "blocked").string();
  EnvVar xdg("XDG_STATE_HOME", blocked.c_str());
  const auto loc = front::LocateProgram((root_ / "prefix" / "bin").string());
  EXPECT_EQ(loc.program_dir, (root_ / "prefix" / "share" / "piq").string());
  EXPECT_EQ(loc.data_dir, "");
  // Only the path is looked for, so the wording of the warning is free to change.
  EXPECT_NE(loc.warning.find((root_ / "blocked" / "piq").string()), std::string::npos) << loc.warning;
}

}  // namespace
