// Host keys and the BIOS codes they give: the one translation table that
// both front ends use. A front end maps its own key events onto HostKey and
// the modifier state onto KeyMods; BiosKeyCode gives the word the keyboard
// BIOS would put into its buffer (scan code high, character low).
#pragma once
#include <cstdint>
#include <string_view>

namespace pc {

// Keys of a US 101/102-key keyboard that the program can see. The order
// follows the key table in keys.cpp.
enum class HostKey : uint8_t {
  kNone = 0,
  kA, kB, kC, kD, kE, kF, kG, kH, kI, kJ, kK, kL, kM,
  kN, kO, kP, kQ, kR, kS, kT, kU, kV, kW, kX, kY, kZ,
  k0, k1, k2, k3, k4, k5, k6, k7, k8, k9,
  kMinus, kEquals, kLeftBracket, kRightBracket, kBackslash,
  kSemicolon, kApostrophe, kGrave, kComma, kPeriod, kSlash,
  kEscape, kEnter, kBackspace, kTab, kSpace,
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  // The grey cursor and editing block of the enhanced keyboard.
  kInsert, kDelete, kHome, kEnd, kPageUp, kPageDown,
  kUp, kDown, kLeft, kRight,
  // The numeric keypad.
  kKp0, kKp1, kKp2, kKp3, kKp4, kKp5, kKp6, kKp7, kKp8, kKp9,
  kKpPeriod, kKpEnter, kKpSlash, kKpStar, kKpMinus, kKpPlus,
  kCount
};

struct KeyMods {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool caps_lock = false;
  bool num_lock = false;
};

// The BIOS word for key with mods; 0 when the combination gives no key
// (the BIOS drops it, e.g. Ctrl+1).
uint16_t BiosKeyCode(HostKey key, KeyMods mods);

// The PC scan code of the key (make code, without the E0h prefix).
uint8_t ScanCode(HostKey key);

// Script names: "a".."z", "0".."9", "f1".."f12", "escape", "enter",
// "backspace", "tab", "space", "insert", "delete", "home", "end", "pageup",
// "pagedown", "up", "down", "left", "right" (the grey keys), "kp0".."kp9",
// "kp_enter", "kp_slash", "kp_period", "kp_star", "kp_minus", "kp_plus",
// and any printable character of the US layout naming its own key
// ("!" is the 1 key; ask KeyForChar for the Shift it needs). Case of the
// word names does not matter; a single letter names the letter key.
bool HostKeyFromName(std::string_view name, HostKey& key);

// The key that types c on a US layout and whether Shift is needed (with
// Caps Lock off): 'a' -> A, 'A' -> A + shift, ':' -> ; + shift, ' ' ->
// space, '\n' or '\r' -> Enter, '\t' -> Tab, '\b' -> Backspace, 27 ->
// Escape. False for characters no key types.
bool KeyForChar(char c, HostKey& key, bool& needs_shift);

// Lower-case script name of a key ("a", "f1", "kp_enter"), "" for kNone.
std::string_view HostKeyName(HostKey key);

}  // namespace pc
