// The picture F12 sends, read from the card alone: page 2's first 212
// lines and the DAC bank most of its pixels use.
#include <gtest/gtest.h>

#include "frontends/common/shown_picture.h"
#include "tests/test_machine.h"

namespace {

using testpc::SetPagePixel;

// A bank's 16 colours as levels; entry c of bank b gets levels that differ
// from bank to bank and from entry to entry.
conv::MsxColor Level(int bank, int c) {
  return conv::MsxColor{static_cast<uint8_t>((c + bank) & 7), static_cast<uint8_t>((c >> 1) & 7),
                        static_cast<uint8_t>((7 - c + bank) & 7)};
}

class ShownPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int b = 0; b < 8; ++b) {
      for (int c = 0; c < 16; ++c) SetLevels(128 + 16 * b + c, Level(b, c));
    }
  }
  void SetLevels(int index, conv::MsxColor l) {
    // The program's rule: level x 9 into the DAC's six bits.
    vga().SetDac(index, static_cast<uint8_t>(l.r * 9), static_cast<uint8_t>(l.g * 9), static_cast<uint8_t>(l.b * 9));
  }
  // Every pixel of lines 0..255 of page 2 in bank `bank`, colour (x + y) & 15.
  void Fill(int bank, int lines = 256) {
    for (int y = 0; y < lines; ++y) {
      for (int x = 0; x < 256; ++x) SetPagePixel(vga(), 2, x, y, static_cast<uint8_t>(128 + 16 * bank + ((x + y) & 15)));
    }
  }
  pc::Vga& vga() { return pc_.machine->vga; }
  testpc::QuietPc pc_;
};

TEST_F(ShownPictureTest, APictureOfOneBankKeepsItsNumbersAndTheBanksColours) {
  for (int bank : {0, 3, 7}) {
    Fill(bank);
    const front::ShownPicture shown = front::TakeShownPicture(vga());
    EXPECT_EQ(shown.bank, bank);
    ASSERT_EQ(shown.picture.lines, 212);
    for (int c = 0; c < 16; ++c) EXPECT_EQ(shown.picture.palette[c], Level(bank, c)) << bank << " " << c;
    for (int y = 0; y < 212; ++y) {
      for (int x = 0; x < 256; ++x) ASSERT_EQ(shown.picture.pixels[256 * y + x], (x + y) & 15) << x << "," << y;
    }
  }
}

TEST_F(ShownPictureTest, EntriesOfEqualColoursKeepTheirNumbers) {
  Fill(2);
  SetLevels(128 + 32 + 9, Level(2, 4));  // entry 9 shows as entry 4 does
  const front::ShownPicture shown = front::TakeShownPicture(vga());
  EXPECT_EQ(shown.picture.pixels[9], 9);
  EXPECT_EQ(shown.picture.pixels[4], 4);
}

TEST_F(ShownPictureTest, TheBankIsTheMostUsedOnTheFirst212LinesAndOtherPixelsTakeTheNearestColour) {
  Fill(5, 212);
  // Below the picture, the other bank's pixels, which would make it the
  // most used if those lines counted.
  for (int y = 212; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) SetPagePixel(vga(), 2, x, y, 128 + 16 * 1 + 1);
  }
  // Half the picture drawn in another bank falls short of a majority by a
  // line; those pixels and an interface pixel (a window's frame) show
  // colours that bank 5 has exactly.
  for (int y = 0; y < 105; ++y) {
    for (int x = 0; x < 256; ++x) SetPagePixel(vga(), 2, x, y, 128 + 16 * 1 + 3);
  }
  SetLevels(128 + 16 + 3, Level(5, 11));
  SetPagePixel(vga(), 2, 10, 200, 22);
  SetLevels(22, Level(5, 6));
  const front::ShownPicture shown = front::TakeShownPicture(vga());
  EXPECT_EQ(shown.bank, 5);
  EXPECT_EQ(shown.picture.palette[11], Level(5, 11));
  EXPECT_EQ(shown.picture.pixels[256 * 0 + 0], 11);
  EXPECT_EQ(shown.picture.pixels[256 * 104 + 255], 11);
  EXPECT_EQ(shown.picture.pixels[256 * 105 + 0], (0 + 105) & 15);
  EXPECT_EQ(shown.picture.pixels[256 * 200 + 10], 6);

  // Equal counts: the lower bank.
  for (int y = 0; y < 212; ++y) {
    for (int x = 0; x < 256; ++x) SetPagePixel(vga(), 2, x, y, static_cast<uint8_t>(128 + 16 * (x < 128 ? 4 : 1)));
  }
  EXPECT_EQ(front::TakeShownPicture(vga()).bank, 1);
}

}  // namespace
