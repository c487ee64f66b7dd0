// The picture slots: SetWorkPage swapping page 2 and the DAC with a slot
// page and its palette, at several window granularities; Alt+1..Alt+8 and
// the keys beside them; the panels around the swap; the transfer buffer's
// bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/state.h"
#include "display/display_state.h"
#include "menu_fixture.h"
#include "panels/panel_state.h"

namespace menu_test {
namespace {

class SlotsTest : public MenuFixture {
 protected:
  static DacBlock Palette(int seed) {
    DacBlock p;
    for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>((i * 7 + seed * 13) % 64);
    return p;
  }
  DacBlock Dac() {
    DacBlock p;
    ReadDacBlock(p);
    return p;
  }
  // Slot pages hold their own pictures and palettes, page 2 picture 0.
  void FillSlots() {
    for (int s = 0; s < SlotCount; ++s) {
      PatternPage(FirstSlotPage + s, 10 + s);
      Display().PicturePalettes[s] = Palette(10 + s);
    }
    PatternPage(2, 0);
    WriteDacBlock(Palette(0));
  }
  static std::vector<uint8_t> Picture(int seed) {
    std::vector<uint8_t> s(256 * 256);
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) s[y * 256 + x] = PicturePixel(x, y, seed);
    return s;
  }
  void ExpectPageState() {
    EXPECT_EQ(Display().WorkPage, 2);
    EXPECT_EQ(Display().PageOffset, 0x8000);
    EXPECT_EQ(vga().WindowPosition(), 0);
  }
  void Press(uint16_t key) {
    Base().LastKey = key;
    KeyCommand();
  }
};

class SlotsGranularityTest : public SlotsTest, public ::testing::WithParamInterface<uint16_t> {
 protected:
  void SetUp() override {
    Boot(GetParam());
    SelectPage(2);
    FillSlots();
  }
};

TEST_P(SlotsGranularityTest, SwappingTheCurrentSlotChangesNothing) {
  const auto dac = Dac();
  SetWorkPage(0);
  EXPECT_EQ(Snapshot(2), Picture(0));
  EXPECT_EQ(Snapshot(4), Picture(0));  // written out to its slot on the way
  EXPECT_EQ(Dac(), dac);
  EXPECT_EQ(Display().PicturePalettes[0], dac);
  EXPECT_EQ(Display().PictureSlot, 0);
  ExpectPageState();
}

// Alt+5 then Alt+1: the first picture comes back with the palette it had
// when Alt+5 was pressed; what was done to slot 4 meanwhile stays there.
TEST_P(SlotsGranularityTest, AltFiveThenAltOneBringsBackTheFirstPicture) {
  Press(0x7C00);  // Alt+5
  EXPECT_EQ(Display().PictureSlot, 4);
  EXPECT_EQ(Snapshot(2), Picture(14));  // all 256 lines, below the picture too
  EXPECT_EQ(Snapshot(4), Picture(0));
  EXPECT_EQ(Dac(), Palette(14));
  EXPECT_EQ(Display().PicturePalettes[0], Palette(0));
  for (int s = 1; s < SlotCount; ++s) EXPECT_EQ(Snapshot(FirstSlotPage + s), Picture(10 + s)) << s;
  ExpectPageState();
  EXPECT_EQ(host_.starts.size(), 0u);  // no frame waits

  SetDacColor(200, 1, 2, 3);
  SetPixel(2, 10, 250, 201);
  std::vector<uint8_t> edited = Picture(14);
  edited[250 * 256 + 10] = 201;
  DacBlock edited_palette = Palette(14);
  edited_palette[600] = 1;
  edited_palette[601] = 2;
  edited_palette[602] = 3;

  Press(0x7800);  // Alt+1
  EXPECT_EQ(Display().PictureSlot, 0);
  EXPECT_EQ(Snapshot(2), Picture(0));
  EXPECT_EQ(Dac(), Palette(0));
  EXPECT_EQ(Snapshot(8), edited);
  EXPECT_EQ(Display().PicturePalettes[4], edited_palette);
  ExpectPageState();
}

TEST_P(SlotsGranularityTest, EveryAltDigitReachesItsOwnSlot) {
  for (int s = SlotCount - 1; s >= 0; --s) {
    SCOPED_TRACE(s);
    Press(static_cast<uint16_t>(0x7800 + 256 * s));
    EXPECT_EQ(Display().PictureSlot, s);
    EXPECT_EQ(Dac(), s == 0 ? Palette(0) : Palette(10 + s));
  }
  EXPECT_EQ(Snapshot(2), Picture(0));
  for (int s = 1; s < SlotCount; ++s) EXPECT_EQ(Snapshot(FirstSlotPage + s), Picture(10 + s)) << s;
}

// 0: the mode information could not be read (the window moves in 64 KB
// steps); 3: a granularity that does not divide a page, which puts the slot
// pages part-way into the window.
INSTANTIATE_TEST_SUITE_P(Granularity, SlotsGranularityTest, ::testing::Values(64, 4, 3, 0),
                         [](const auto& info) { return "Kb" + std::to_string(info.param); });

TEST_F(SlotsTest, KeysBesideAltOneToAltEightDoNothing) {
  FillSlots();
  const auto dac = Dac();
  // Alt+9, Alt+0, the codes just outside the range (which is tested on the
  // whole 16-bit code), the digit 1 and F1.
  for (uint16_t key : {0x8000, 0x8100, 0x77FF, 0x7F01, 0x0031, 0x3B00}) {
    SCOPED_TRACE(key);
    Press(key);
    EXPECT_EQ(Display().PictureSlot, 0);
  }
  EXPECT_EQ(Snapshot(2), Picture(0));
  for (int s = 1; s < SlotCount; ++s) EXPECT_EQ(Snapshot(FirstSlotPage + s), Picture(10 + s)) << s;
  EXPECT_EQ(Dac(), dac);
}

// Regression: the swap showed page 2 from its first line while MenuState
// stayed 1, so the strip went out of view while the cursor kept the strip's
// range: icons could be clicked out of sight and the top 16 lines not reached.
TEST_F(SlotsTest, SwapWithTheStripOpenKeepsTheStripInView) {
  FillSlots();
  PlaceCursor(128, 128);
  Panels().Mouse.Show(true);
  ToggleMenu();
  ASSERT_EQ(Base().MenuState, 1);
  Panels().Mouse.Show(false);
  const auto strip = Snapshot(3);
  Panels().Mouse.Show(true);
  Press(0x7900);  // Alt+2
  EXPECT_EQ(Display().PictureSlot, 1);
  EXPECT_EQ(Base().MenuState, 1);
  EXPECT_EQ(pc::crtc::DisplayStart(vga().Registers().crtc), 0x8000 + 16 * 64);
  EXPECT_TRUE(Panels().Mouse.Visible);
  Panels().Mouse.Show(false);
  EXPECT_EQ(Snapshot(3), strip);
  EXPECT_EQ(Snapshot(2), Picture(11));
}

// The cursor, the colour window and the coordinates window come back over
// the new picture, and what they cover is the new picture, not the old one.
TEST_F(SlotsTest, PanelsAreHiddenAroundTheSwapAndShownOverTheNewPicture) {
  FillSlots();
  SelectPage(0);
  Panels().ColorWindow.Init();
  SelectPage(2);
  Panels().ColorWindow.Show();
  Panels().CoordWindow.Y = 211;
  Panels().CoordWindow.Show();
  PlaceCursor(60, 60);
  Panels().Mouse.Show(true);
  Press(0x7A00);  // Alt+3
  EXPECT_TRUE(Panels().Mouse.Visible);
  EXPECT_TRUE(Panels().ColorWindow.Shown);
  EXPECT_TRUE(Panels().CoordWindow.Shown);
  Panels().Mouse.Show(false);
  Panels().CoordWindow.Hide();
  Panels().ColorWindow.Hide();
  EXPECT_EQ(Snapshot(2), Picture(12));
  Press(0x7800);
  EXPECT_FALSE(Panels().ColorWindow.Shown);
  EXPECT_FALSE(Panels().CoordWindow.Shown);
  EXPECT_FALSE(Panels().Mouse.Visible);
  EXPECT_EQ(Snapshot(2), Picture(0));
}

// With video memory for pages 0..7 only, slots 4..7 cannot be reached:
// their swap leaves everything as it was, instead of moving page 2 onto
// itself under a new slot number and palette.
TEST_F(SlotsTest, SlotPageOutOfReachSwapsNothing) {
  Boot(64, 512 * 1024);
  SelectPage(2);
  PatternPage(2, 0);
  for (int s = 0; s < 4; ++s) PatternPage(FirstSlotPage + s, 10 + s);
  for (int s = 0; s < SlotCount; ++s) Display().PicturePalettes[s] = Palette(10 + s);
  WriteDacBlock(Palette(0));
  Press(0x7D00);  // Alt+6: page 9
  EXPECT_EQ(Display().PictureSlot, 0);
  EXPECT_EQ(Snapshot(2), Picture(0));
  EXPECT_EQ(Dac(), Palette(0));
  EXPECT_EQ(vga().WindowPosition(), 0);
  Press(0x7B00);  // Alt+4: page 7 is there
  EXPECT_EQ(Display().PictureSlot, 3);
  EXPECT_EQ(Snapshot(2), Picture(13));
}

TEST_F(SlotsTest, PlaneRunsStayInsideTheBufferAndTheWindow) {
  SelectPage(0);
  for (int p = 0; p < 4; ++p) PatternPage(p, p);
  // A buffer with room for 12 words of each plane.
  BlockHandle small;
  AllocBlock(0, 0, 9, 9, small);  // 104 bytes
  SavePlanes(0x8000, 0x2000, small.Pointer);
  const auto* bytes = reinterpret_cast<const uint8_t*>(small.Pointer);
  EXPECT_EQ(bytes[0] | bytes[1] << 8, 12);
  // Plane 1's run follows plane 0's: pixel (1, 0) of page 2 is its first byte.
  EXPECT_EQ(bytes[2 + 24], PicturePixel(1, 0, 2));
  const auto before = Snapshot(3);
  RestorePlanes(small.Pointer, 0xC000);  // onto page 3: 24 bytes of each plane
  const auto after = Snapshot(3);
  for (int x = 0; x < 256; ++x) EXPECT_EQ(after[x], x < 96 ? PicturePixel(x, 0, 2) : before[x]) << x;
  EXPECT_TRUE(std::equal(after.begin() + 256, after.end(), before.begin() + 256));
  FreeBlock(small);

  // From the last 16 bytes of the window, only 8 words fit.
  BlockHandle big;
  AllocBlock(0, 0, 255, 127, big);
  SavePlanes(0xFFF0, 0x2000, big.Pointer);
  bytes = reinterpret_cast<const uint8_t*>(big.Pointer);
  EXPECT_EQ(bytes[0] | bytes[1] << 8, 8);
  // A count beyond the buffer is cut to what the buffer holds.
  auto* raw = reinterpret_cast<uint8_t*>(big.Pointer);
  raw[0] = 0xFF;
  raw[1] = 0xFF;
  RestorePlanes(big.Pointer, 0);
  FreeBlock(big);
  SavePlanes(0, 0x2000, nullptr);
  RestorePlanes(nullptr, 0);
}

}  // namespace
}  // namespace menu_test
