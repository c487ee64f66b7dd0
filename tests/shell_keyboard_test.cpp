// Key codes as the main loop sees them, through the shared host-key table
// and the keyboard BIOS.
#include <gtest/gtest.h>

#include "base/keyboard.h"
#include "base/state.h"
#include "platform/keys.h"
#include "spine_fixture.h"

namespace spine_test {
namespace {

using KeyboardTest = SpineTest;
using pc::HostKey;

TEST_F(KeyboardTest, KeyPollGivesTheProgramsCodes) {
  Boot();
  const pc::KeyMods none, shift{.shift = true}, ctrl{.ctrl = true}, alt{.alt = true};
  const struct {
    const char* what;
    HostKey key;
    pc::KeyMods mods;
    uint16_t code;
  } cases[] = {
      {"a", HostKey::kA, none, 0x41},
      {"A", HostKey::kA, shift, 0x41},
      {"Ctrl+A", HostKey::kA, ctrl, 0x01},
      {"Escape", HostKey::kEscape, none, 0x1B},
      {"Enter", HostKey::kEnter, none, 0x0D},
      {"keypad Enter", HostKey::kKpEnter, none, 0xE00D},
      {"keypad /", HostKey::kKpSlash, none, 0xE02F},
      {"F1", HostKey::kF1, none, 0x3B00},
      {"Shift+F1", HostKey::kF1, shift, 0x5400},
      {"Alt+F1", HostKey::kF1, alt, 0x6800},
      {"Alt+1", HostKey::k1, alt, 0x7800},
      {"Alt+8", HostKey::k8, alt, 0x7F00},
      {"keypad Up", HostKey::kKp8, none, 0x4800},
      {"grey Up", HostKey::kUp, none, 0x48E0},
      {"grey Down", HostKey::kDown, none, 0x50E0},
      {"z", HostKey::kZ, none, 0x5A},
      {"1", HostKey::k1, none, 0x31},
  };
  for (const auto& c : cases) {
    machine_->keyboard.Push(pc::BiosKeyCode(c.key, c.mods));
    Base().LastKey = 0xFFFF;
    ASSERT_TRUE(KeyPoll()) << c.what;
    EXPECT_EQ(Base().LastKey, c.code) << c.what;
  }
}

TEST_F(KeyboardTest, OnlyLowerCaseLettersAreRaised) {
  Boot();
  // Words as a BIOS with another layout might give them: a character above
  // 127 (a-umlaut, 84h) and the characters just outside a..z.
  const struct {
    uint16_t bios, code;
  } cases[] = {{0x2884, 0x84}, {0x1E61, 0x41}, {0x2C7A, 0x5A}, {0x2960, 0x60}, {0x1A7B, 0x7B}, {0x1E41, 0x41}};
  for (const auto& c : cases) {
    machine_->keyboard.Push(c.bios);
    ASSERT_TRUE(KeyPoll());
    EXPECT_EQ(Base().LastKey, c.code) << std::hex << c.bios;
  }
}

TEST_F(KeyboardTest, PollWithoutAKeyLeavesLastKey) {
  Boot();
  Base().LastKey = 0x1234;
  EXPECT_FALSE(KeyPoll());
  EXPECT_EQ(Base().LastKey, 0x1234);
}

TEST_F(KeyboardTest, KeyWaitingLeavesTheKeyAndReadKeyExtTakesIt) {
  Boot();
  machine_->keyboard.Push(pc::BiosKeyCode(HostKey::kF1, {}));
  EXPECT_TRUE(KeyWaiting());
  EXPECT_TRUE(KeyWaiting());
  EXPECT_EQ(ReadKeyExt(), 0x3B00);
  EXPECT_FALSE(KeyWaiting());
  // ReadKeyExt waits for the next key through the host.
  host_.keys_for_waits.push_back(0x1E61);
  EXPECT_EQ(ReadKeyExt(), 0x61);  // not raised: only KeyPoll raises letters
  EXPECT_EQ(host_.key_waits, 1);
}

TEST_F(KeyboardTest, InitForgetsKeysTypedBeforeTheStart) {
  Boot();
  machine_->keyboard.Push(0x1E61);
  machine_->keyboard.Push(0x011B);
  Base().LastKey = 0x41;
  KeyboardInit();
  EXPECT_EQ(Base().LastKey, 0xFFFF);
  EXPECT_FALSE(KeyWaiting());
  machine_->keyboard.Push(0x011B);
  FlushKeys();
  EXPECT_TRUE(machine_->keyboard.Empty());
}

}  // namespace
}  // namespace spine_test
