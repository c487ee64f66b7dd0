// The browser's key names onto the PC's keys (frontends/web/web_keys.cpp,
// which has no browser in it and is built into the tests natively).
#include <gtest/gtest.h>

#include <string>

#include "frontends/web/web_keys.h"
#include "platform/keys.h"

namespace {

using K = pc::HostKey;

TEST(WebKeys, CodesNameTheKeysOfAUsKeyboard) {
  const struct {
    const char* code;
    K key;
  } cases[] = {
      {"KeyA", K::kA},        {"KeyZ", K::kZ},          {"Digit0", K::k0},        {"Digit9", K::k9},
      {"F1", K::kF1},         {"F10", K::kF10},         {"F12", K::kF12},         {"Numpad0", K::kKp0},
      {"Numpad9", K::kKp9},   {"Escape", K::kEscape},   {"Enter", K::kEnter},     {"NumpadEnter", K::kKpEnter},
      {"Backspace", K::kBackspace}, {"Tab", K::kTab},   {"Space", K::kSpace},     {"Minus", K::kMinus},
      {"Equal", K::kEquals},  {"BracketLeft", K::kLeftBracket}, {"Backslash", K::kBackslash},
      {"IntlBackslash", K::kBackslash}, {"Quote", K::kApostrophe}, {"Backquote", K::kGrave},
      {"Slash", K::kSlash},   {"ArrowUp", K::kUp},      {"ArrowLeft", K::kLeft},  {"PageDown", K::kPageDown},
      {"Insert", K::kInsert}, {"Delete", K::kDelete},   {"NumpadDecimal", K::kKpPeriod},
      {"NumpadAdd", K::kKpPlus}, {"NumpadMultiply", K::kKpStar},
  };
  for (const auto& c : cases) EXPECT_EQ(front::HostKeyFromDomCode(c.code), c.key) << c.code;
}

TEST(WebKeys, UnknownAndMalformedCodesGiveNoKey) {
  for (const char* code : {"", "Key", "KeyAA", "Keya", "Key1", "Digit", "Digit10", "Digitx", "F0", "F13",
                           "F123", "Numpad10", "NumpadX", "MetaLeft", "ShiftLeft", "AudioVolumeUp",
                           "escape", "Unidentified"})
    EXPECT_EQ(front::HostKeyFromDomCode(code), K::kNone) << code;
}

// Through the one table of the BIOS codes: the same key word the window
// front end and the scripts give.
TEST(WebKeys, GiveTheBiosCodesOfTheSharedTable) {
  pc::KeyMods shift;
  shift.shift = true;
  EXPECT_EQ(pc::BiosKeyCode(front::HostKeyFromDomCode("KeyA"), {}), 0x1E61);
  EXPECT_EQ(pc::BiosKeyCode(front::HostKeyFromDomCode("KeyA"), shift), 0x1E41);
  EXPECT_EQ(pc::BiosKeyCode(front::HostKeyFromDomCode("Escape"), {}), 0x011B);
  EXPECT_EQ(pc::BiosKeyCode(front::HostKeyFromDomCode("Enter"), {}), 0x1C0D);
}

}  // namespace
