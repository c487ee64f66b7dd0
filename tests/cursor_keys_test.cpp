// Keyboard commands of the main loop: the quit question on Escape.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "base/random.h"
#include "base/state.h"
#include "cursor_fixture.h"
#include "panels/panel_state.h"
#include "panels/quit.h"
#include "shell/key_command.h"

namespace cursor_test {
namespace {

class KeyCommandTest : public CursorFixture {
 protected:
  void SetUp() override {
    CursorFixture::SetUp();
    MakeStandInScreen();
    RandomSeed(1);
  }
  // Clicks at the screen position of the dialog's yes (true) or no button.
  void Answer(bool yes) {
    const int x = yes ? 115 : 147;
    MoveBy(x - Panels().Mouse.X, 120 - Panels().Mouse.Y);
    Idle(1);
    Button(pc::MouseDevice::kLeft, true);
    Idle(1);
    Button(pc::MouseDevice::kLeft, false);
  }
};

TEST_F(KeyCommandTest, EscapeAnsweredNoForgetsTheKeyAndYesKeepsIt) {
  Base().LastKey = 27;
  Answer(false);
  KeyCommand();
  EXPECT_EQ(Base().LastKey, 0xFFFF);
  EXPECT_TRUE(host_.frames.empty());
  // A second Escape asks again.
  Base().LastKey = 27;
  Answer(true);
  KeyCommand();
  EXPECT_EQ(Base().LastKey, 27);
  EXPECT_TRUE(host_.frames.empty());
}

TEST_F(KeyCommandTest, OtherKeysAskNothing) {
  const uint16_t keys[] = {'Q', 'E', '1', 0x3B00 /* F1 */, 0x8000 /* Alt+9 */, 0x8100 /* Alt+0 */, 0x1C0D, 0x7700};
  for (uint16_t k : keys) {
    SCOPED_TRACE(k);
    const uint64_t r0 = host_.retraces;
    const auto before = Snapshot(2);
    Base().LastKey = k;
    KeyCommand();
    EXPECT_EQ(Base().LastKey, k);
    EXPECT_EQ(host_.retraces, r0);  // no dialog waited for the mouse
    EXPECT_TRUE(Changed(2, before).empty());
  }
}

TEST_F(KeyCommandTest, ThirteenMessagesAllChosenInTime) {
  ASSERT_EQ(QuitMessages.size(), 13u);
  EXPECT_EQ(QuitMessages[0], "RIGHT ON MAN, QUIT!");
  EXPECT_EQ(QuitMessages[12], "QUIT PIQ AND GROW OLD.");
  for (auto m : QuitMessages) {
    EXPECT_LE(m.size(), 29u) << m;  // fits right of the dialog's text start
    for (char c : m) EXPECT_TRUE(c == ' ' || (c >= 33 && c <= 95)) << m;
  }
  std::set<uint16_t> seen;
  for (int i = 0; i < 500; ++i) {
    const uint16_t r = Random(13);
    ASSERT_LT(r, 13);
    seen.insert(r);
  }
  EXPECT_EQ(seen.size(), 13u);
  EXPECT_EQ(Random(0), 0);
}

TEST_F(KeyCommandTest, RandomizeDependsOnTheTimeOfDay) {
  Randomize();
  const uint16_t a = Random(60000);
  machine_->Advance(1234567890ull);  // about 1.2 s later
  Randomize();
  const uint16_t b = Random(60000);
  EXPECT_NE(a, b);
}

}  // namespace
}  // namespace cursor_test
