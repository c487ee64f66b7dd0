// Text drawn with the artwork's font strip.
#include <gtest/gtest.h>

#include <string>

#include "cursor_fixture.h"
#include "display/pages.h"
#include "drawing/glyph_text.h"

namespace cursor_test {
namespace {

constexpr uint8_t kBack = 0x90;

class TextTest : public CursorFixture {
 protected:
  void SetUp() override {
    CursorFixture::SetUp();
    MakeFont();
    FillPage(2, kBack);
    before_ = Snapshot(2);
  }
  std::vector<uint8_t> before_;
};

struct TextCase {
  int pen, y;
  std::string text;
  std::vector<std::pair<char, int>> glyphs;  // character and its first column
  size_t changed;
};

TEST_F(TextTest, GlyphsLandOnWholeGroupsAndOnlyGlyphsAdvance) {
  const TextCase cases[] = {
      {12, 0, "AB", {{'A', 12}, {'B', 16}}, 56},
      // A pen that is not a multiple of 4 is taken down to one.
      {13, 0, "A", {{'A', 12}}, 28},
      {15, 3, "A", {{'A', 12}}, 28},
      // The space advances without drawing.
      {12, 0, "A B", {{'A', 12}, {'B', 20}}, 56},
      // A lower-case letter neither draws nor advances.
      {12, 0, "AbB", {{'A', 12}, {'B', 16}}, 56},
      {0, 200, "0123456789", {{'0', 0}, {'5', 20}, {'9', 36}}, 280},
      {8, 9, "!_", {{'!', 8}, {'_', 12}}, 56},
      {40, 40, "", {}, 0},
      {40, 40, "\x7f\x01`", {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "\"" << c.text << "\" at " << c.pen << "," << c.y);
    FillPage(2, kBack);
    DrawText(static_cast<uint8_t>(c.pen), static_cast<int16_t>(c.y), c.text);
    for (const auto& [ch, x] : c.glyphs) EXPECT_TRUE(GlyphAt(ch, x, c.y)) << ch;
    EXPECT_EQ(Changed(2, before_).size(), c.changed);
  }
}

TEST_F(TextTest, DigitsAreGlyphsFifteenToTwentyFour) {
  DrawText(0, 0, "09");
  for (int r = 0; r < 7; ++r) {
    EXPECT_EQ(Pixel(2, 0, r), FontPixel(60, 45 + r));
    EXPECT_EQ(Pixel(2, 7, r), FontPixel(99, 45 + r));
  }
}

TEST_F(TextTest, TextBelowThePageNeedsTheClipLifted) {
  FillPage(3, kBack);
  const auto before3 = Snapshot(3);
  DrawText(0, 290, "A");
  EXPECT_TRUE(Changed(3, before3).empty());
  ClipToPicture(false);
  DrawText(0, 290, "A");
  ClipToPicture(true);
  EXPECT_TRUE(GlyphAt('A', 0, 290));
  // A glyph on the last allowed lines is cut there.
  FillPage(2, kBack);
  DrawText(4, 252, "A");
  EXPECT_EQ(Changed(2, before_).size(), 16u);
  EXPECT_TRUE(Changed(3, before3).size() == 28u);  // only the earlier glyph on page 3
}

TEST_F(TextTest, CharactersPastTheLastColumnAreDropped) {
  DrawText(248, 0, "ABCD");
  EXPECT_TRUE(GlyphAt('A', 248, 0));
  EXPECT_TRUE(GlyphAt('B', 252, 0));
  // No wrap onto the left of the line.
  EXPECT_EQ(Changed(2, before_).size(), 56u);
}

}  // namespace
}  // namespace cursor_test
