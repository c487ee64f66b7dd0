/*
 * Turns a key's position name into a host key: letters, digits, function keys and keypad digits
 * are computed as a distance from the first key of their run, other names are looked up in a
 * table. The computed forms are tried first; a name that fits none falls through to the table,
 * then to kNone.
 */
#include "frontends/web/web_keys.h"

#include <utility>

namespace front {

namespace {

using K = pc::HostKey;

constexpr std::pair<std::string_view, K> kNamed[] = {
    {"Minus", K::kMinus},
    {"Equal", K::kEquals},
    {"BracketLeft", K::kLeftBracket},
    {"BracketRight", K::kRightBracket},
    {"Backslash", K::kBackslash},
    {"IntlBackslash", K::kBackslash},  // the 102nd key
    {"Semicolon", K::kSemicolon},
    {"Quote", K::kApostrophe},
    {"Backquote", K::kGrave},
    {"Comma", K::kComma},
    {"Period", K::kPeriod},
    {"Slash", K::kSlash},
    {"Escape", K::kEscape},
    {"Enter", K::kEnter},
    {"Backspace", K::kBackspace},
    {"Tab", K::kTab},
    {"Space", K::kSpace},
    {"Insert", K::kInsert},
    {"Delete", K::kDelete},
    {"Home", K::kHome},
    {"End", K::kEnd},
    {"PageUp", K::kPageUp},
    {"PageDown", K::kPageDown},
    {"ArrowUp", K::kUp},
    {"ArrowDown", K::kDown},
    {"ArrowLeft", K::kLeft},
    {"ArrowRight", K::kRight},
    {"NumpadDecimal", K::kKpPeriod},
    {"NumpadEnter", K::kKpEnter},
    {"NumpadDivide", K::kKpSlash},
    {"NumpadMultiply", K::kKpStar},
    {"NumpadSubtract", K::kKpMinus},
    {"NumpadAdd", K::kKpPlus},
};

// "Digit7" -> 7, "F11" -> 11, "Numpad0" -> 0; -1 when the rest is not a
// number of one or two digits.
int NumberAfter(std::string_view code, std::string_view prefix) {
  // One or two characters must follow the prefix, which keeps n below 100; "NumpadAdd" has three
  // and is left to the table.
  if (code.size() <= prefix.size() || code.size() > prefix.size() + 2 || code.substr(0, prefix.size()) != prefix)
    return -1;
  int n = 0;
  for (char c : code.substr(prefix.size())) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

// Holds only while the enum numbers each run without gaps and in order: A to Z, 0 to 9 from k0, F1
// to F12, keypad 0 to 9.
K Offset(K first, int n) { return static_cast<K>(static_cast<int>(first) + n); }

}  // namespace

pc::HostKey HostKeyFromDomCode(std::string_view code) {
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
    return Offset(K::kA, code[3] - 'A');
  if (const int d = NumberAfter(code, "Digit"); d >= 0 && d <= 9) return Offset(K::k0, d);
  // "F5" gives kF1 + 4; "F13" parses as 13, fails the range and ends as kNone.
  if (const int f = NumberAfter(code, "F"); f >= 1 && f <= 12) return Offset(K::kF1, f - 1);
  if (const int p = NumberAfter(code, "Numpad"); p >= 0 && p <= 9) return Offset(K::kKp0, p);
  for (const auto& [name, key] : kNamed)
    if (name == code) return key;
  return K::kNone;
}

}  // namespace front
