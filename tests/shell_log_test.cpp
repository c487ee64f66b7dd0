// The diagnostic log: the line format and a log that cannot be written.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "base/log.h"
#include "base/state.h"
#include "spine_fixture.h"
#include "tools/tools.h"

namespace spine_test {
namespace {

class LogTest : public SpineTest {
 protected:
  // Reads in binary so that the \r\n line ends can be compared exactly. A missing file also gives
  // an empty string, so an empty result alone does not prove that the log exists.
  std::string LogText() {
    std::ifstream in(dir_ / "PIQ_LOG.TXT", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

// Tags are raised to capitals and messages left alone. With padded set, the tag fills exactly 20
// columns from the left and is cut beyond them; without it, a short tag is set to the right of the
// same 20 columns and a long one is written whole.
TEST_F(LogTest, LineFormats) {
  Boot();
  Base().DebugMode = true;
  OpenLog("PIQ_LOG.TXT");
  const struct {
    const char* tag;
    const char* message;
    bool padded;
    std::string line;
  } cases[] = {
      {"init", "Allocating memory for buttons and pointer", true,
       "- INIT                : Allocating memory for buttons and pointer"},
      {"init", "x", false, "-                 INIT: x"},
      {"TFileWIndow", "Running...", true, "- TFILEWINDOW         : Running..."},
      {"a tag longer than twenty", "cut", true, "- A TAG LONGER THAN TW: cut"},
      {"a tag longer than twenty", "whole", false, "- A TAG LONGER THAN TWENTY: whole"},
      {"", "", false, "-                     : "},
      {"", "7 nonfatal errors", false, "-                     : 7 nonfatal errors"},
      {"FINISHED", "No fatal errors", true, "- FINISHED            : No fatal errors"},
      {"DrawFloodFill", "Filling area at (x,y)=12,34", true, "- DRAWFLOODFILL       : Filling area at (x,y)=12,34"},
      {"x1(b)[c]", "Lower Case stays", true, "- X1(B)[C]            : Lower Case stays"},
  };
  std::string expected;
  for (const auto& c : cases) {
    DebugLog(c.tag, c.message, c.padded);
    // Grows with each case, so the comparison also shows that earlier lines are kept and their
    // order holds.
    expected += c.line + "\r\n";
    // Each line is in the file as soon as DebugLog returns.
    ASSERT_EQ(LogText(), expected) << c.tag;
  }
  CloseLog();
  EXPECT_EQ(LogText(), expected);
}

TEST_F(LogTest, OpeningEmptiesAnOldLog) {
  // The temporary stream closes at the end of this statement, so the old text is on disk before
  // OpenLog runs.
  std::ofstream(dir_ / "PIQ_LOG.TXT") << "old run\r\n";
  Boot();
  Base().DebugMode = true;
  OpenLog("PIQ_LOG.TXT");
  DebugLog("init", "new", true);
  CloseLog();
  EXPECT_EQ(LogText(), "- INIT                : new\r\n");
}

TEST_F(LogTest, WithTheLogOffNothingIsWritten) {
  Boot();
  Base().DebugMode = true;
  OpenLog("PIQ_LOG.TXT");
  // Switched off only after the log is open: DebugLog has to look at the flag for each message,
  // not just rely on an open file.
  Base().DebugMode = false;
  DebugLog("init", "not logged", true);
  CloseLog();
  EXPECT_EQ(LogText(), "");
}

TEST_F(LogTest, ALogThatCannotBeCreatedChangesNothing) {
  Boot();
  Base().DebugMode = true;
  // NODIR does not exist, so the create fails. Logging and closing must then do nothing, leaving
  // DebugMode on, no DOS file open and no directory made.
  OpenLog("NODIR\\PIQ_LOG.TXT");
  DebugLog("init", "dropped", true);
  DebugLog("", "", false);
  CloseLog();
  EXPECT_TRUE(Base().DebugMode);
  EXPECT_EQ(machine_->dos.OpenFiles(), 0);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "NODIR"));
}

}  // namespace
}  // namespace spine_test
