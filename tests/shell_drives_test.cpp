// The drive list and the file-existence test on the emulated DOS.
#include <gtest/gtest.h>

#include <fstream>

#include "panels/drives.h"
#include "panels/panel_state.h"
#include "spine_fixture.h"

namespace spine_test {
namespace {

using DrivesTest = SpineTest;

TEST_F(DrivesTest, FindDrivesListsTheDrivesTheSystemAcceptsAndKeepsTheCurrentOne) {
  Boot();
  Panels().DriveCount = 0;
  FindDrives();
  // The emulated PC has one drive, C:.
  ASSERT_EQ(Panels().DriveCount, 1);
  EXPECT_EQ(Panels().DriveLetters[0], 'C');
  EXPECT_EQ(GetDrive(), 2);
  // A second call starts the list afresh.
  FindDrives();
  EXPECT_EQ(Panels().DriveCount, 1);
}

TEST_F(DrivesTest, FileExists) {
  Boot();
  std::ofstream(dir_ / "PICTURE.GE5") << "x";
  std::filesystem::create_directory(dir_ / "PICS");
  EXPECT_TRUE(FileExists("PICTURE.GE5"));
  EXPECT_TRUE(FileExists("picture.ge5"));
  EXPECT_TRUE(FileExists("PICS"));  // a directory counts
  EXPECT_FALSE(FileExists("MISSING.GE5"));
  EXPECT_FALSE(FileExists("*.GE5"));
  EXPECT_FALSE(FileExists("PICTURE.GE?"));
  EXPECT_FALSE(FileExists(""));
}

}  // namespace
}  // namespace spine_test
