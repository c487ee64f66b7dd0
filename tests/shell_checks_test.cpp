// The start-up hardware checks: their lines, and the first failed check
// ending the list.
#include <gtest/gtest.h>

#include "display/display_state.h"
#include "display/pages.h"
#include "shell/checks.h"
#include "shell/shell_state.h"
#include "spine_fixture.h"

namespace spine_test {
namespace {

using ChecksTest = SpineTest;
using Lines = std::vector<std::string>;

// The lines of a run in which every check passes, in printing order. The tests below compare whole
// runs with it, take its first lines as what precedes a failure, and read host_.Lines() by the
// same positions: 2 is base memory, 5 is video memory. A line added or moved here shifts those
// indexes and the counts in the failure table. The figure 1000000 holds only where a test sets
// largest_free_block to it.
const Lines kAllPresent = {
    "- checking mouse... Ok",
    "- checking vga adapter... Ok",
    "- checking basememory... 1000000 bytes. Ok",
    "- checking VESA bios...Ok",
    "               Version: 1.2",
    "                Memory:  1024 kB",
    "    Window granularity:    64 kB",
};

TEST_F(ChecksTest, EverythingPresent) {
  config_.largest_free_block = 1000000;
  Boot();
  // Cleared first, so that the 64 expected below can only have been stored by CheckHardware.
  Display().WindowGranularity = 0;
  EXPECT_TRUE(CheckHardware());
  EXPECT_EQ(host_.Lines(), kAllPresent);
  // Counted in blocks of 64 KB: 16 x 64 gives the 1024 kB of the memory line.
  EXPECT_EQ(Shell().VideoMemoryBlocks, 16);
  EXPECT_EQ(Display().WindowGranularity, 64);
}

TEST_F(ChecksTest, TheFirstFailedCheckEndsTheList) {
  const struct {
    const char* what;
    void (*setup)(pc::MachineConfig&);
    // Doubles as the index of the check that fails: 2 keeps the mouse and vga lines, and the
    // failed base memory line comes third and last.
    size_t lines;  // of kAllPresent before the failed one
    const char* last;
  } cases[] = {
      {"no mouse", [](pc::MachineConfig& c) { c.mouse_present = false; }, 0, "- checking mouse... failed"},
      {"no vga", [](pc::MachineConfig& c) { c.vga_present = false; }, 1, "- checking vga adapter... failed"},
      {"exactly 384 KB", [](pc::MachineConfig& c) { c.largest_free_block = 393216; }, 2,
       "- checking basememory... 393216 bytes. failed"},
      {"no vesa", [](pc::MachineConfig& c) { c.vesa_present = false; }, 3, "- checking VESA bios...failed"},
      // The signature decides, not the function's status.
      {"vesa block without its signature", [](pc::MachineConfig& c) { c.vesa_signature = false; }, 3,
       "- checking VESA bios...failed"},
  };
  for (const auto& c : cases) {
    // Starts from the defaults in each round, so that just one thing is wrong per case and no
    // earlier fault carries over.
    config_ = {};
    config_.largest_free_block = 1000000;
    c.setup(config_);
    host_.text.clear();
    Boot();
    EXPECT_FALSE(CheckHardware()) << c.what;
    Lines expected(kAllPresent.begin(), kAllPresent.begin() + static_cast<long>(c.lines));
    expected.push_back(c.last);
    EXPECT_EQ(host_.Lines(), expected) << c.what;
  }
}

// The limit is exclusive: 384 x 1024 = 393216 fails in the table above, and 393217 is the smallest
// block that passes.
TEST_F(ChecksTest, OneByteMoreThan384KbIsEnough) {
  config_.largest_free_block = 393217;
  Boot();
  EXPECT_TRUE(CheckHardware());
  EXPECT_EQ(host_.Lines()[2], "- checking basememory... 393217 bytes. Ok");
}

TEST_F(ChecksTest, TheHostsOwnFigureIsShownWhole) {
  Boot();  // largest_free_block 0: what the host can really give
  EXPECT_TRUE(CheckHardware());
  const std::string expected = "- checking basememory... " + std::to_string(pc::dos::LargestFreeBlock()) + " bytes. Ok";
  EXPECT_EQ(host_.Lines()[2], expected);
}

// The block count is the memory size divided by 65536, so 2 MB gives 32 blocks and 32 x 64 = 2048
// kB. At 64 MB only the printed product wraps to 0; the stored count is still 1024.
TEST_F(ChecksTest, VideoMemoryLine) {
  const struct {
    uint32_t bytes;
    const char* line;
  } cases[] = {
      {1u << 20, "                Memory:  1024 kB"},
      {2u << 20, "                Memory:  2048 kB"},
      // 1024 blocks x 64 wraps in 16 bits.
      {64u << 20, "                Memory:     0 kB"},
  };
  for (const auto& c : cases) {
    config_.largest_free_block = 1000000;
    config_.video_memory = c.bytes;
    host_.text.clear();
    Boot();
    EXPECT_TRUE(CheckHardware());
    // Stops the test here if the list is too short, since index 5 would otherwise read past its
    // end.
    ASSERT_GE(host_.Lines().size(), 6u);
    EXPECT_EQ(host_.Lines()[5], c.line);
    EXPECT_EQ(Shell().VideoMemoryBlocks, c.bytes >> 16);
  }
}

TEST_F(ChecksTest, WithoutModeInformationTheGranularityLineIsLeftOut) {
  config_.largest_free_block = 1000000;
  config_.granularity_kb = 0;
  Boot();
  Display().WindowGranularity = 0;
  EXPECT_TRUE(CheckHardware());
  EXPECT_EQ(host_.Lines(), Lines(kAllPresent.begin(), kAllPresent.end() - 1));
  EXPECT_EQ(Display().WindowGranularity, 0);
  // The stored granularity stays 0, and WindowUnitKb answers 64 in its place.
  EXPECT_EQ(WindowUnitKb(), 64);
}

TEST_F(ChecksTest, AFineGranularityIsShownAndKept) {
  config_.largest_free_block = 1000000;
  config_.granularity_kb = 4;
  Boot();
  EXPECT_TRUE(CheckHardware());
  EXPECT_EQ(host_.Lines().back(), "    Window granularity:     4 kB");
  EXPECT_EQ(Display().WindowGranularity, 4);
}

TEST_F(ChecksTest, ProbesAnswerAsTheDevicesDo) {
  Boot();
  EXPECT_TRUE(MousePresent());
  EXPECT_TRUE(VgaPresent());
  std::array<uint8_t, 256> block{};
  EXPECT_TRUE(GetVesaInfo(block));
  EXPECT_EQ(std::string(block.begin(), block.begin() + 4), "VESA");
  EXPECT_TRUE(GetVesaModeInfo(0x101, block));
  EXPECT_FALSE(GetVesaModeInfo(0x100, block)) << "only mode 101h is known";
  // GetVesaInfo still succeeds on such a block, although CheckHardware fails on it, so the
  // signature has to be compared by the caller of the probe.
  config_.vesa_signature = false;
  Boot();
  EXPECT_TRUE(GetVesaInfo(block)) << "the BIOS reports success without the signature";
}

}  // namespace
}  // namespace spine_test
