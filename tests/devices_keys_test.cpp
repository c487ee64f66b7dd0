// The host key table against the codes the keyboard BIOS gives.
#include <gtest/gtest.h>

#include <string>

#include "platform/keys.h"

namespace {

using pc::HostKey;
using pc::KeyMods;

// Compares the host key tables with the codes and names they must give. Mods turns a short letter
// string into modifier flags, so that each row of the first test reads as key, modifiers and
// expected BIOS code. The second test looks keys up by script name and by character, then feeds
// the result of KeyForChar back into BiosKeyCode, so the two tables must agree with each other. No
// machine is needed, since the functions are called directly.
KeyMods Mods(const char* spec) {
  KeyMods m;
  for (const char* p = spec; *p; ++p) {
    switch (*p) {
      case 's': m.shift = true; break;
      case 'c': m.ctrl = true; break;
      case 'a': m.alt = true; break;
      case 'L': m.caps_lock = true; break;
      case 'N': m.num_lock = true; break;
      // Other letters are ignored without a failure, so a row's string must keep to the five
      // above.
      default: break;
    }
  }
  return m;
}

TEST(DevicesKeys, BiosCodesOfTheEnhancedKeyboard) {
  struct Case {
    HostKey key;
    const char* mods;  // s shift, c ctrl, a alt, L caps lock, N num lock
    // The high byte is the scan code and the low byte the character: 0x1E61 is key 1E with 'a'
    // (61h). A low byte of 0 or E0h marks a key without a character, and 0x0000 means the
    // combination gives no code at all.
    uint16_t code;
  };
  // The rows pin down how modifiers combine. Shift and Caps Lock cancel out on letters, Caps Lock
  // leaves digits alone, and Alt wins over Shift. On the keypad digits, Shift undoes Num Lock:
  // kKp8 gives 0x4838 with N but 0x4800 with Ns.
  const Case cases[] = {
      {HostKey::kA, "", 0x1E61},      {HostKey::kA, "s", 0x1E41},    {HostKey::kA, "L", 0x1E41},
      {HostKey::kA, "sL", 0x1E61},    {HostKey::kA, "c", 0x1E01},    {HostKey::kZ, "c", 0x2C1A},
      {HostKey::kA, "a", 0x1E00},     {HostKey::kA, "as", 0x1E00},   {HostKey::kQ, "", 0x1071},
      {HostKey::k1, "", 0x0231},      {HostKey::k1, "s", 0x0221},    {HostKey::k1, "L", 0x0231},
      {HostKey::k1, "a", 0x7800},     {HostKey::k8, "a", 0x7F00},    {HostKey::k9, "a", 0x8000},
      {HostKey::k0, "a", 0x8100},     {HostKey::k1, "c", 0x0000},    {HostKey::k2, "c", 0x0300},
      {HostKey::kSemicolon, "s", 0x273A}, {HostKey::kSlash, "s", 0x353F}, {HostKey::kGrave, "s", 0x297E},
      {HostKey::kF1, "", 0x3B00},     {HostKey::kF1, "s", 0x5400},   {HostKey::kF1, "c", 0x5E00},
      {HostKey::kF1, "a", 0x6800},    {HostKey::kF10, "", 0x4400},   {HostKey::kF10, "a", 0x7100},
      {HostKey::kF11, "", 0x8500},    {HostKey::kF12, "", 0x8600},   {HostKey::kF12, "a", 0x8C00},
      {HostKey::kEscape, "", 0x011B}, {HostKey::kEnter, "", 0x1C0D}, {HostKey::kBackspace, "", 0x0E08},
      {HostKey::kTab, "", 0x0F09},    {HostKey::kTab, "s", 0x0F00},  {HostKey::kSpace, "", 0x3920},
      {HostKey::kUp, "", 0x48E0},     {HostKey::kDown, "", 0x50E0},  {HostKey::kDelete, "", 0x53E0},
      {HostKey::kInsert, "", 0x52E0}, {HostKey::kHome, "", 0x47E0},  {HostKey::kEnd, "", 0x4FE0},
      {HostKey::kPageUp, "", 0x49E0}, {HostKey::kPageDown, "", 0x51E0}, {HostKey::kLeft, "", 0x4BE0},
      {HostKey::kRight, "", 0x4DE0},  {HostKey::kUp, "N", 0x48E0},   // grey keys ignore Num Lock
      {HostKey::kKp8, "", 0x4800},    {HostKey::kKp8, "N", 0x4838},  {HostKey::kKp8, "Ns", 0x4800},
      {HostKey::kKp2, "", 0x5000},    {HostKey::kKp0, "N", 0x5230},  {HostKey::kKpPeriod, "", 0x5300},
      {HostKey::kKpEnter, "", 0xE00D}, {HostKey::kKpSlash, "", 0xE02F}, {HostKey::kKpSlash, "N", 0xE02F},
      {HostKey::kNone, "", 0x0000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pc::BiosKeyCode(c.key, Mods(c.mods)), c.code)
        << "key " << pc::HostKeyName(c.key) << " mods '" << c.mods << "'";
  }
}

TEST(DevicesKeys, ScriptNamesAndTypedCharacters) {
  struct Case {
    const char* name;
    HostKey key;
  };
  // Names match in either case, as "Z" and "f1" show. A shifted character names the key that
  // carries it, so ":" and ";" both give kSemicolon; the lookup does not report Shift.
  const Case names[] = {
      {"a", HostKey::kA},          {"Z", HostKey::kZ},          {"7", HostKey::k7},
      {"f1", HostKey::kF1},        {"F12", HostKey::kF12},      {"escape", HostKey::kEscape},
      {"enter", HostKey::kEnter},  {"backspace", HostKey::kBackspace}, {"tab", HostKey::kTab},
      {"space", HostKey::kSpace},  {"insert", HostKey::kInsert}, {"delete", HostKey::kDelete},
      {"home", HostKey::kHome},    {"end", HostKey::kEnd},      {"pageup", HostKey::kPageUp},
      {"pagedown", HostKey::kPageDown}, {"up", HostKey::kUp},   {"down", HostKey::kDown},
      {"left", HostKey::kLeft},    {"right", HostKey::kRight},  {"kp0", HostKey::kKp0},
      {"kp9", HostKey::kKp9},      {"kp_enter", HostKey::kKpEnter}, {"kp_slash", HostKey::kKpSlash},
      {"!", HostKey::k1},          {":", HostKey::kSemicolon},  {";", HostKey::kSemicolon},
      {"/", HostKey::kSlash},      {"*", HostKey::k8},          {"_", HostKey::kMinus},
      {"~", HostKey::kGrave},      {"\"", HostKey::kApostrophe}, {"|", HostKey::kBackslash},
  };
  for (const Case& c : names) {
    HostKey key = HostKey::kNone;
    EXPECT_TRUE(pc::HostKeyFromName(c.name, key)) << c.name;
    EXPECT_EQ(key, c.key) << c.name;
  }
  // Near misses such as "f13" and "kp" must fail as a whole, not match on a prefix. The last entry
  // is one character in two UTF-8 bytes.
  for (const char* bad : {"", "f13", "kp", "ctrl", "\x01", "\xC3\xA4"}) {
    HostKey key = HostKey::kNone;
    EXPECT_FALSE(pc::HostKeyFromName(bad, key)) << bad;
  }

  // Every printable character of the US layout is typed by exactly the code
  // that carries it, with the Shift KeyForChar says it needs.
  for (int c = 0x20; c < 0x7F; ++c) {
    HostKey key = HostKey::kNone;
    bool shift = false;
    // Asserted rather than expected, because without a key the code check below would mean
    // nothing.
    ASSERT_TRUE(pc::KeyForChar(static_cast<char>(c), key, shift)) << c;
    KeyMods mods;
    mods.shift = shift;
    // The mask drops the scan code and keeps the character. For '!' (21h) the key is k1 with
    // Shift, whose code 0x0221 leaves 21h.
    EXPECT_EQ(pc::BiosKeyCode(key, mods) & 0xFF, c) << "char " << static_cast<char>(c);
  }
  HostKey key = HostKey::kNone;
  // Starts as true so that the check below proves KeyForChar clears it for Enter.
  bool shift = true;
  EXPECT_TRUE(pc::KeyForChar('\n', key, shift));
  EXPECT_EQ(key, HostKey::kEnter);
  EXPECT_FALSE(shift);
  // Where char is signed this value is negative, so the lookup must also cope with characters
  // below zero.
  EXPECT_FALSE(pc::KeyForChar('\x84', key, shift));  // not on a US keyboard
}

}  // namespace
